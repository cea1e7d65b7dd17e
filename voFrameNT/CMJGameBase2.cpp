/*
 * Converts between chairs, their relation to the own chair, and screen seats, using remainders
 * that wrap around the table. The own chair is read from the application on each call, so results
 * follow a change of chair at once. Chair steps wrap at the current chair count, while seat steps
 * and opposite places wrap at 4, with special cases for the seat left empty at three chairs.
 */
#include "voFrameNT/CMJGameBase2.h"

#include "voFrameNT/CGameRecords.h"

namespace {

// The non-negative remainder, so that chair -1 has a previous chair too.
int Mod(int value, int n) { return n > 0 ? ((value % n) + n) % n : -1; }

}  // namespace

int CMJGameBase2::OwnChair() const { return m_pApp ? m_pApp->GetChairNO() : -1; }

// Gives the two seats beside seat type: seat 0 of four yields 1 and 3. With three chairs seat 1 is
// left out, so seat 0 yields 2 and 3.
void CMJGameBase2::GetSeatPair(int type, int& a, int& b) {
  if (type < 0 || type > 3) return;
  if (m_nChairCount == 3) {
    static constexpr int kPairs[4][2] = {{2, 3}, {0, 2}, {0, 3}, {0, 2}};
    a = kPairs[type][0];
    b = kPairs[type][1];
  } else if (m_nChairCount == 4) {
    static constexpr int kPairs[4][2] = {{1, 3}, {0, 2}, {1, 3}, {0, 2}};
    a = kPairs[type][0];
    b = kPairs[type][1];
  } else {
    a = b = -1;
  }
}

void CMJGameBase2::GetSeatPair2(int type, int& a, int& b) {
  static constexpr int kPairs[3][2] = {{2, 1}, {0, 2}, {0, 1}};
  if (type < 0 || type > 2) return;
  a = kPairs[type][0];
  b = kPairs[type][1];
}

int CMJGameBase2::GetRelativeChair(int type) {
  const int own = OwnChair();
  switch (type) {
    case 0: return GetNextChair(own);
    case 1: return GetOppositeChair(own);
    case 2: return GetPrevChair(own);
    case 3: return own;
    default: return -1;
  }
}

// Steps back round the four screen places, so seat 0 gives 3. With three chairs, seat 2 must jump
// over the empty seat 1 to seat 0; GetNextSeat makes the same jump forwards.
int CMJGameBase2::GetPrevSeat(int seat) {
  if (seat == 2 && m_nChairCount == 3) return 0;
  return Mod(seat + 3, 4);
}

int CMJGameBase2::GetNextSeat(int seat) {
  if (seat == 0 && m_nChairCount == 3) return 2;
  return Mod(seat + 1, 4);
}

int CMJGameBase2::GetCrossChair(int chair) { return Mod(chair + 2, 4); }

// Next and previous must be tested before opposite, which wraps at 4 even for three chairs. With
// three chairs and own chair 0, chair 2 is both previous (0 + 3 - 1 = 2) and opposite (0 + 2 = 2),
// and has to answer 2.
int CMJGameBase2::GetChairRelation(int chair) {
  const int own = OwnChair();
  if (chair == own) return 3;
  if (chair == GetNextChair(own)) return 0;
  if (chair == GetPrevChair(own)) return 2;
  if (chair == GetOppositeChair(own)) return 1;
  return -1;
}

int CMJGameBase2::GetPrevChair(int chair) { return Mod(chair + m_nChairCount - 1, m_nChairCount); }

int CMJGameBase2::GetNextChair(int chair) { return Mod(chair + 1, m_nChairCount); }

int CMJGameBase2::GetOppositeChair(int chair) { return Mod(chair + 2, 4); }

void CMJGameBase2::PlaySoundRes(int soundID, int flags) {
  if (m_pApp) m_pApp->PlaySoundRes(soundID, flags);
}
