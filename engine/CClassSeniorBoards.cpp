// The facade's system objects: the text board, the statistics note, and soft shadows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/CClassSenior.h"
#include "engine/CDexPic.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModule.h"
#include "engine/PlaneObject.h"
#include "engine/SeniorActionSteps.h"

namespace Tarvex {

namespace {

constexpr const char* kSystemBoardName = "object-systemboard";
constexpr const char* kSystemNoteName = "object_systemnote";
constexpr int kBoardFontSize = 15;
constexpr int kBoardFontWeight = 400;
constexpr const char* kBoardFontFace = "宋体";

// The statistics note is redrawn every second until it is hidden: objects, actions and
// the paint module's frame rate.
int StepSystemNote(PObject* target, void*, GameCore* core, DWORD) {
  // Returning 1 ends the action when the target is not a plane; the 0 at the end keeps it running
  // for the next second. Without a core or a module the figures are shown as 0.
  auto* note = dynamic_cast<PlaneObject*>(target);
  if (!note) return 1;
  note->Clear();
  note->BringToFront();
  auto* objects = core ? dynamic_cast<ObjectModule*>(core->FindModule(MODULE_OBJECT)) : nullptr;
  auto* paint = core ? dynamic_cast<PaintModule*>(core->FindModule(MODULE_PAINT)) : nullptr;
  char line[64];
  std::snprintf(line, sizeof line, "实体:%ld", static_cast<long>(objects ? objects->GetObjectCount() : 0));
  note->DrawText(0, 0, line);
  std::snprintf(line, sizeof line, "事件:%ld", static_cast<long>(objects ? objects->CountActions() : 0));
  note->DrawText(0, 20, line);
  std::snprintf(line, sizeof line, "FPS :%0.1f", paint ? paint->GetFrameRate() : 0.0);
  note->DrawText(0, 40, line);
  note->Invalidate();
  return 0;
}

}  // namespace

PObject* CClassSenior::GetSystemBoard() { return FindObject(kSystemBoardName); }

void CClassSenior::HideSystemBoard() {
  PObject* board = GetSystemBoard();
  if (!board) return;
  // Cancelling stops a fade or hide delay still pending from ShowSystemText, so neither acts on
  // the board after it is hidden here.
  CancelObjectActions(board->GetId());
  board->Hide();
  board->Invalidate();
}

// One board is found by name and reused, so its font, text colour and dragging are set only when
// it is created. With a NULL text the board keeps its size and what was drawn before.
uint64_t CClassSenior::ShowSystemText(const char* text, int seconds) {
  auto* board = dynamic_cast<PlaneObject*>(GetSystemBoard());
  if (!board) {
    board = NewPlaneObject(10, 10, kNoColorKey);
    if (!board) return 0;
    board->SetTopMost();
    board->SetName(kSystemBoardName);
    board->SetTextColor(0, 1.0);
    board->SetFont(kBoardFontSize, kBoardFontWeight, kBoardFontFace);
    board->EnableDrag(TRUE);
  }
  // A board shown again drops the hide delay of the text before.
  CancelObjectActions(board->GetId());
  if (text) {
    // Half the font size per byte, at most half the view (when there is one): a longer
    // text wraps there.
    TEXTSTYLE style;
    board->GetTextStyle(&style);
    // At font size 15 a text of 10 bytes gets 10 * 15 / 2 = 75 pixels; with the 20 added below the
    // board is 95 wide.
    int width = static_cast<int>(std::strlen(text)) * style.nSize / 2;
    const int half = GetViewWidth() / 2;
    if (half > 0 && width >= half) width = half;
    // The height depends on the wrapped width, so the width must be final before the text is
    // measured.
    const int height = board->MeasureText(text, width);
    const int w = width + 20, h = height + 20;
    board->ScaleCanvas(w, h);
    board->Resize(w, h);
    board->SetBackColor(0x8000);
    board->SetTextMargins(10, 10);
    board->Clear();
    board->DrawText(0, 10, text);
    board->DrawBorder(0, 2);
    board->DrawBorder(0xffffff, 1);
  }
  board->BringToFront();
  board->Show();
  board->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  // Must come before ActFadeTo, which reads the current alpha to check the direction of the step.
  board->SetAlpha(0);
  board->Invalidate();
  const uint64_t fade = ActFadeTo(board, 0.1, 1.0, 0, nullptr);
  if (seconds < 1) return fade;
  const TARVEX_MSG hide = MakeTarvexMsg(board->GetId(), TV_EVT_HIDE);
  DELAY_PARAMS p{static_cast<uint32_t>(seconds) * 1000};
  // Started through StartAction and not ActDelay, which would put the delay under this object's
  // id: CancelObjectActions for the board would then miss it. 5 seconds give a delay of 5000 ms,
  // after which the board gets its hide event.
  return StartAction(board->GetId(), StepDelay, p.delay, &p, sizeof p, &hide);
}

// The note is created on the first call, even when that call hides it, and is found by name
// afterwards.
void CClassSenior::ShowSystemNote(BOOL show) {
  auto* note = dynamic_cast<PlaneObject*>(FindObject(kSystemNoteName));
  if (!note) {
    note = NewPlaneObject(100, 100, kNoColorKey);
    if (!note) return;
    note->SetTopMost();
    note->MoveTo(50, 50);
    note->SetName(kSystemNoteName);
    note->SetTextColor(255, 1.0);
    note->SetFont(kBoardFontSize, kBoardFontWeight, kBoardFontFace);
    note->Invalidate();
  }
  // Applies to both cases: hiding stops the refresh, and showing a note twice does not leave two
  // refresh actions running on it.
  CancelObjectActions(note->GetId());
  if (!show) {
    note->Hide();
    note->Invalidate();
    return;
  }
  note->BringToFront();
  note->Show();
  note->Invalidate();
  StartAction(note->GetId(), StepSystemNote, 1000, nullptr, 0, nullptr);
}

// The shadow is computed once, from the picture as it is now; later changes to the picture do not
// reach it. The new plane is created with this object as creator and then linked to `object` as
// its child.
PlaneObject* CClassSenior::CreateShadow(PObject* object) {
  CDexPic* pic = object ? object->GetPic() : nullptr;
  if (!pic || !pic->GetImage()) return nullptr;
  const int w = pic->GetWidth(), h = pic->GetHeight();
  if (w <= 0 || h <= 0) return nullptr;
  // One extra pixel on each side gives the 3 x 3 blur room to spread past the picture's edge.
  const int bw = w + 2, bh = h + 2;
  PlaneObject* shadow = NewPlaneObject(bw, bh, kNoColorKey);
  if (!shadow) return nullptr;
  // MoveTo takes the centre: left + w / 2 is the object's own, and the 2 more shifts the shadow
  // right and down. The tiny z difference keeps it next to the object in the drawing order.
  shadow->MoveTo(object->GetLeft() + w / 2 + 2, object->GetTop() + h / 2 + 2);
  shadow->SetZ(object->GetZ() - 1e-7);
  if (object->IsShown()) shadow->Show();
  object->AddChild(shadow, 0x1BC0EB);

  // Alpha of the picture one pixel in from the border, box-filtered 3 x 3 through an
  // integral image; the colour bytes stay 0, so the shadow is black.
  std::vector<int> alpha(size_t(bw) * bh, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) alpha[size_t(y + 1) * bw + x + 1] = pic->GetAlphaAt(x, y);
  // The table has one extra row and column of zeros, so the box sums need no special case at the
  // top and left. Entry (y + 1, x + 1) holds the sum of the alphas in rows 0 to y and columns 0 to
  // x.
  std::vector<long> sum(size_t(bw + 1) * (bh + 1), 0);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      sum[size_t(y + 1) * (bw + 1) + x + 1] = alpha[size_t(y) * bw + x] + sum[size_t(y) * (bw + 1) + x + 1] +
                                              sum[size_t(y + 1) * (bw + 1) + x] - sum[size_t(y) * (bw + 1) + x];
  uint8_t* pixels = shadow->GetPixels();
  if (pixels) {
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        // At the border the window is clipped, and the total is divided by the pixels really
        // covered: 4 in a corner, 6 along an edge, 9 inside. For a solid picture the shadow's
        // corner sees one opaque pixel of 4, so its alpha is 255 / 4 = 63, while deep inside it
        // stays 255.
        const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, bw - 1);
        const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, bh - 1);
        const long total = sum[size_t(y1 + 1) * (bw + 1) + x1 + 1] - sum[size_t(y0) * (bw + 1) + x1 + 1] -
                           sum[size_t(y1 + 1) * (bw + 1) + x0] + sum[size_t(y0) * (bw + 1) + x0];
        uint8_t* p = pixels + (size_t(y) * bw + x) * 4;
        p[0] = p[1] = p[2] = 0;
        p[3] = static_cast<uint8_t>(total / ((x1 - x0 + 1) * (y1 - y0 + 1)));
      }
  }
  // The pixels were written directly, so the image has to be flagged as changed by hand.
  shadow->GetPic()->MarkChanged();
  shadow->Invalidate();
  return shadow;
}

}  // namespace Tarvex
