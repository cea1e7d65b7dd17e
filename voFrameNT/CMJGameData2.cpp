/*
 * Reads single words and bits out of the hand-start and hand-end blocks and builds the round line
 * and screen measures from them. The blocks come through virtual getters, so a derived class
 * decides where they live, and the pointer is fetched anew on each access. Reads pass through null
 * checks that give 0 or FALSE, and the setters write straight into the start block, so the next
 * read sees the new value. Names and layout also depend on the application pointer of the base
 * class, which may be null.
 */
#include "voFrameNT/CMJGameData2.h"

#include "voFrameNT/CGameRecords.h"

#ifndef SM_CXSCREEN
// These equal the Win32 index values, so GetSystemMetrics is asked for the same width and height
// whether or not the headers define the names.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#endif

// The index is not checked against the block, so callers must pass one of the HS_ word positions.
int CMJGameData2::StartWord(int word) {
  const HAND_START* start = GetStartData();
  return start ? start->nWords[word] : 0;
}

// Tests one bit of the first end word. The cast to unsigned keeps the shift free of sign
// extension; with 0x02000000 in the word, bit 25 gives TRUE and bit 24 FALSE.
BOOL CMJGameData2::EndFlag(int bit) {
  const HAND_END* end = GetEndData();
  return end && (static_cast<uint32_t>(end->nWords[0]) >> bit) & 1u ? TRUE : FALSE;
}

BOOL CMJGameData2::GetStartFlag0() { return (StartWord(HS_START_FLAGS) & 0x1) ? TRUE : FALSE; }
BOOL CMJGameData2::GetStartFlag8() { return (StartWord(HS_START_FLAGS) & 0x100) ? TRUE : FALSE; }
int CMJGameData2::GetStartWord22() { return StartWord(HS_WORD22); }
int CMJGameData2::GetStartFlags() { return StartWord(HS_START_FLAGS); }

// Without a start block the value is dropped silently, and GetStartFlags goes on answering 0. The
// whole word is replaced, so to change one flag, read the word first and keep the other bits.
void CMJGameData2::SetStartFlags(int value) {
  if (HAND_START* start = GetStartData()) start->nWords[HS_START_FLAGS] = value;
}

int CMJGameData2::GetHandNO() { return StartWord(HS_HAND_NO); }
int CMJGameData2::GetBaseSilver() { return StartWord(HS_BASE_SILVER); }
int CMJGameData2::GetBaseScore() { return StartWord(HS_BASE_SCORE); }
int CMJGameData2::GetCurrentChair() { return StartWord(HS_CURRENT_CHAIR); }
int CMJGameData2::GetBankerChair() { return StartWord(HS_BANKER_CHAIR); }

void CMJGameData2::SetCurrentChair(int chair) {
  if (HAND_START* start = GetStartData()) start->nWords[HS_CURRENT_CHAIR] = chair;
}

int CMJGameData2::GetStartWord28() { return StartWord(HS_CHI_ALLOWED); }
BOOL CMJGameData2::HasIndicatorTile() { return GetIndicatorTile() != -1 ? TRUE : FALSE; }
int CMJGameData2::GetStartWord27() { return StartWord(HS_QUICK_PASS); }
int CMJGameData2::GetStartWord29() { return StartWord(HS_AN_GANG_SHOWN); }
BOOL CMJGameData2::IsSilverGame() { return StartWord(HS_SILVER_GAME) != 0 ? TRUE : FALSE; }
int CMJGameData2::GetStartWord30() { return StartWord(HS_JOKER_SORT); }
int CMJGameData2::GetStartWord31() { return StartWord(HS_SUBSTITUTE_KEPT); }
BOOL CMJGameData2::GetEndFlag1() { return EndFlag(1); }
BOOL CMJGameData2::GetEndFlag25() { return EndFlag(25); }
BOOL CMJGameData2::GetEndFlag24() { return EndFlag(24); }
BOOL CMJGameData2::GetEndFlag26() { return EndFlag(26); }

int CMJGameData2::GetEndWord134() {
  const HAND_END* end = GetEndData();
  return end ? end->nWords[HE_WORD134] : 0;
}

int CMJGameData2::GetStartWord12() { return StartWord(HS_WORD12); }
int CMJGameData2::GetWallEnd() { return StartWord(HS_WALL_END); }
int CMJGameData2::GetWallStart() { return StartWord(HS_WALL_START); }
int CMJGameData2::GetWallDrawnCount() { return StartWord(HS_WALL_DRAWN); }

// The four dice lie in consecutive words from HS_DICE on. The caller must supply room for four
// ints; without a start block all four become 0.
void CMJGameData2::GetDice(int dice[4]) {
  for (int i = 0; i < 4; ++i) dice[i] = StartWord(HS_DICE + i);
}

int CMJGameData2::GetIndicatorTile() { return StartWord(HS_INDICATOR_TILE); }
int CMJGameData2::GetIndicatorWallPos() { return StartWord(HS_INDICATOR_WALL_POS); }
int CMJGameData2::GetJokerTile() { return StartWord(HS_JOKER1); }
int CMJGameData2::GetJokerTile2() { return StartWord(HS_JOKER2); }
int CMJGameData2::GetStartWord15() { return StartWord(HS_TURN_FLAGS); }
int CMJGameData2::GetStartWord19() { return StartWord(HS_WORD19); }
int CMJGameData2::GetThrowWaitSecs() { return StartWord(HS_THROW_SECS); }
int CMJGameData2::GetClaimWaitSecs() { return StartWord(HS_CLAIM_SECS); }
int CMJGameData2::GetStartWord40() { return StartWord(HS_WORD40); }

CString CMJGameData2::GetBaseLabel() { return IsSilverGame() ? "基础银" : "基础分"; }
CString CMJGameData2::GetGangText() { return "杠"; }
CString CMJGameData2::GetEmptyText() { return CString(); }
CString CMJGameData2::GetEmptyText2() { return CString(); }

CString CMJGameData2::GetHandSummary() {
  // The name is empty without an application or for a banker chair outside 0 to 7; the line is
  // still built.
  const CString banker = m_pApp ? m_pApp->GetPlayerName(GetBankerChair()) : CString();
  const CString label = GetBaseLabel();
  CString line;
  // The same flag picks the label in GetBaseLabel, so label, amount and unit agree: silver in 两,
  // score in 分. Both strings are held in locals so that the pointers passed to Format stay valid
  // during the call.
  if (IsSilverGame()) {
    line.Format("【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 两\r\n", GetHandNO(),
                static_cast<LPCSTR>(banker), static_cast<LPCSTR>(label), GetBaseSilver());
  } else {
    line.Format("【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 分\r\n", GetHandNO(),
                static_cast<LPCSTR>(banker), static_cast<LPCSTR>(label), GetBaseScore());
  }
  return line;
}

namespace {
bool SmallScreen(const CGameRecords* app) { return app && app->IsSmallScreen(); }
}  // namespace

int CMJGameData2::GetLayoutValue1() { return 250; }
int CMJGameData2::GetLayoutValue2() { return 24; }

// Multiplies before dividing to keep precision in integer arithmetic: a width of 1024 gives 14336
// / 18 = 796, or 786 on a small screen.
int CMJGameData2::GetLayoutValue3() {
  const int width = GetSystemMetrics(SM_CXSCREEN) * 14 / 18;
  return SmallScreen(m_pApp) ? width - 10 : width;
}

int CMJGameData2::GetLayoutValue4() { return GetSystemMetrics(SM_CYSCREEN) / 6; }
// The && binds before the ?:, so 72 needs both a small screen and layout kind 2; any other
// combination gives 36.
int CMJGameData2::GetLayoutValue5() { return SmallScreen(m_pApp) && m_nLayoutKind == 2 ? 72 : 36; }
// Grows with the chair count: four chairs give 120 on a small screen and 200 otherwise, three give
// 104 and 168.
int CMJGameData2::GetLayoutValue6() { return SmallScreen(m_pApp) ? 16 * m_nChairCount + 56 : 32 * m_nChairCount + 72; }
// Four chairs give 132 on a small screen and 164 otherwise.
int CMJGameData2::GetLayoutValue7() { return SmallScreen(m_pApp) ? 16 * m_nChairCount + 68 : 24 * m_nChairCount + 68; }
