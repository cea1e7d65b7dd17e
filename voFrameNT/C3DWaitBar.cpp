/*
 * Paints a strip of coloured bands and animates it by shifting the colours between them. SetColors
 * computes m_colors and builds one brush per band from it; each timer tick shifts m_colors,
 * rebuilds the brushes and draws. Painting uses only the brushes and m_to, so a change to m_colors
 * shows only after MakeBrushes has run.
 */
#include "voFrameNT/C3DWaitBar.h"

IMPLEMENT_DYNAMIC(C3DWaitBar, CStatic)

namespace {

// The half is added away from zero because the cast truncates: from 5 to 0 in 3 steps is 1.67, so
// 2; from 0 to 255 gives -85.
int RoundedStep(int from, int to, int steps) {
  const double step = static_cast<double>(from - to) / steps;
  return static_cast<int>(step > 0 ? step + 0.5 : step - 0.5);
}

// One channel moved by -step, never past the background's value.
int MoveChannel(int value, int step, int background) {
  const int moved = value - step;
  // Rounded steps can overshoot: 5 with step 2 goes 3, 1, then -1, which becomes the background's
  // 0.
  if ((value >= background && moved < background) || (value <= background && moved > background)) return background;
  return moved;
}

COLORREF MoveColor(COLORREF c, int r, int g, int b, COLORREF bg) {
  return RGB(MoveChannel(GetRValue(c), r, GetRValue(bg)), MoveChannel(GetGValue(c), g, GetGValue(bg)),
             MoveChannel(GetBValue(c), b, GetBValue(bg)));
}

}  // namespace

C3DWaitBar::C3DWaitBar() { ComputeBands(); }

C3DWaitBar::~C3DWaitBar() {
  for (CBrush& brush : m_brushes) brush.DeleteObject();
}

void C3DWaitBar::SetColors(COLORREF from, COLORREF to) {
  m_from = from;
  m_to = to;
  ComputeBands();
  MakeBrushes();
}

void C3DWaitBar::ComputeBands() {
  m_stepRed = RoundedStep(GetRValue(m_from), GetRValue(m_to), m_nStep);
  m_stepGreen = RoundedStep(GetGValue(m_from), GetGValue(m_to), m_nStep);
  m_stepBlue = RoundedStep(GetBValue(m_from), GetBValue(m_to), m_nStep);
  // The highlight sits in band m_nStep and fades both ways. With black to white, bands 0 to 5 hold
  // 255, 170, 85, 0, 85, 170.
  m_colors[m_nStep] = m_from;
  for (int i = m_nStep - 1; i >= 0; --i) {
    m_colors[i] = MoveColor(m_colors[i + 1], m_stepRed, m_stepGreen, m_stepBlue, m_to);
  }
  for (int i = m_nStep + 1; i < kBands; ++i) {
    m_colors[i] = MoveColor(m_colors[i - 1], m_stepRed, m_stepGreen, m_stepBlue, m_to);
  }
}

void C3DWaitBar::MakeBrushes() {
  for (int i = 0; i < kBands; ++i) {
    m_brushes[i].DeleteObject();
    m_brushes[i].CreateSolidBrush(m_colors[i]);
  }
}

void C3DWaitBar::StartTimer(UINT milliseconds) {
  if (m_hWnd == nullptr) return;
  KillTimer(kTimerID);
  SetTimer(kTimerID, milliseconds);
}

void C3DWaitBar::StopTimer() {
  if (m_hWnd != nullptr) KillTimer(kTimerID);
}

void C3DWaitBar::Rotate() {
  COLORREF rotated[kBands];
  for (int i = 0; i < kBands; ++i) {
    // Adding kBands - 1 instead of subtracting 1 keeps the index from going negative at band 0.
    rotated[i] = m_bRotateForward ? m_colors[(i + kBands - 1) % kBands] : m_colors[(i + 1) % kBands];
  }
  for (int i = 0; i < kBands; ++i) m_colors[i] = rotated[i];
  MakeBrushes();
  Redraw();
}

void C3DWaitBar::OnTimer(UINT_PTR nIDEvent) {
  Rotate();
  CStatic::OnTimer(nIDEvent);
}

// The paint DC is opened and closed just to validate the window, otherwise WM_PAINT would keep
// coming; Redraw then draws through its own client DC.
void C3DWaitBar::OnPaint() {
  { CPaintDC validate(this); }
  Redraw();
}

void C3DWaitBar::Redraw() {
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_to);
  const int length = m_bHorizontal ? client.Width() : client.Height();
  const int band = length / kBands;
  for (int i = 0; i < kBands; ++i) {
    const int start = i * band;
    // The last band takes the division's remainder: at length 100 bands are 16 wide and the last
    // runs from 80 to 100.
    const int end = (i == kBands - 1) ? length : (i + 1) * band;
    CRect part = m_bHorizontal ? CRect(client.left + start, client.top, client.left + end, client.bottom)
                               : CRect(client.left, client.top + start, client.right, client.top + end);
    dc.FillRect(&part, &m_brushes[i]);
  }
}
