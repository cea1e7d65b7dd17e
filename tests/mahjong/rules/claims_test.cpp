#include <gtest/gtest.h>

#include <vector>

#include "mahjong/MJRules.h"

namespace {

// A 32-place hand row as the table view passes it: ids first, -1 in the empty places.
std::vector<int> Row(std::initializer_list<int> ids) {
  std::vector<int> row(ids);
  row.resize(32, -1);
  return row;
}

std::vector<int> Ids(const std::vector<int>& out) {
  std::vector<int> ids;
  for (int id : out) {
    if (id >= 0) ids.push_back(id);
  }
  return ids;
}

TEST(Claims, PengAndGangOnADiscard) {
  struct Case {
    std::vector<int> hand;
    int thrown;
    int peng, gang;
    std::vector<int> pengIds, gangIds;
  };
  // Ids 4, 13, 22, 31 are the four copies of the 5 of the first suit.
  const Case kCases[] = {
      {Row({1, 13, 50, 22}), 4, 1, 0, {13, 22}, {}},
      {Row({31, 13, 22, 7}), 4, 1, 2, {31, 13}, {31, 13, 22}},
      {Row({13, 50}), 4, 0, 0, {}, {}},
      {Row({200, 200, 200}), 4, 0, 0, {}, {}},  // back markers are no tiles
      {Row({13, 22}), 200, 0, 0, {}, {}},       // nor is a thrown back marker
  };
  for (const Case& c : kCases) {
    std::vector<int> out(32, 7);
    EXPECT_EQ(MJ_CanPeng(c.hand.data(), 32, c.thrown, -1, -1, 0, out.data()), c.peng);
    EXPECT_EQ(Ids(out), c.pengIds);
    EXPECT_EQ(out.size(), 32u);
    std::fill(out.begin(), out.end(), 7);
    EXPECT_EQ(MJ_CanMnGang(c.hand.data(), 32, c.thrown, -1, -1, 0, out.data()), c.gang);
    EXPECT_EQ(Ids(out), c.gangIds);
  }
}

TEST(Claims, ConcealedGangTakesTheLowestCodeHeldExactlyFourTimes) {
  // Code 23 (ids 74, 83, 92, 101) and code 5 (ids 4, 13, 22, 31); code 1 five times (impossible
  // in play, but a count of five is no concealed gang).
  const std::vector<int> hand = Row({74, 83, 92, 101, 4, 13, 22, 31});
  std::vector<int> out(32);
  EXPECT_EQ(MJ_CanAnGang(hand.data(), 32, -1, -1, 0, out.data()), 2);
  EXPECT_EQ(Ids(out), (std::vector<int>{4, 13, 22, 31}));

  int counts[MJ_COUNT_SLOTS] = {};
  counts[1] = 5;
  int code = -1;
  EXPECT_EQ(MJ_FindAnGangCode(counts, 0, -1, -1, 0, &code), 0);
  EXPECT_EQ(code, 0);

  // A four-of-a-kind of jokers is kept unless jokers are claimable.
  counts[1] = 4;
  EXPECT_EQ(MJ_FindAnGangCode(counts, 0, 0, -1, MJ_RULE_USE_JOKER, &code), 0);
  EXPECT_EQ(MJ_FindAnGangCode(counts, 0, 0, -1, MJ_RULE_USE_JOKER | MJ_RULE_JOKER_CLAIMABLE, &code), 2);
  EXPECT_EQ(code, 1);
}

TEST(Claims, ThrownJokerIsRefusedUnlessClaimable) {
  // Joker 1 is id 0 (code 1); the thrown tile 9 has the same face.
  const std::vector<int> hand = Row({0, 18, 27, 1, 2});
  std::vector<int> out(32);
  const DWORD kJoker = MJ_RULE_USE_JOKER;
  const DWORD kClaimable = MJ_RULE_USE_JOKER | MJ_RULE_JOKER_CLAIMABLE;
  EXPECT_EQ(MJ_CanPeng(hand.data(), 32, 9, 0, -1, kJoker, out.data()), 0);
  EXPECT_EQ(MJ_CanMnGang(hand.data(), 32, 9, 0, -1, kJoker, out.data()), 0);
  EXPECT_EQ(MJ_CanChi(hand.data(), 32, 9, 0, -1, kJoker, out.data(), 32), 0);
  EXPECT_EQ(MJ_CanPeng(hand.data(), 32, 9, 0, -1, kClaimable, out.data()), 1);
  EXPECT_EQ(MJ_CanMnGang(hand.data(), 32, 9, 0, -1, kClaimable, out.data()), 2);
  EXPECT_EQ(MJ_CanChi(hand.data(), 32, 9, 0, -1, kClaimable, out.data(), 32), 4);
}

TEST(Chi, RunsThroughTheThrownTile) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    int thrown;
    DWORD flags;
    int expected;
  };
  const Case kCases[] = {
      {"1 with 2 and 3", Row({1, 2}), 0, 0, 4},
      {"9 with 7 and 8", Row({6, 7}), 8, 0, 4},
      {"2 with 1 and 3", Row({0, 2}), 1, 0, 4},
      {"8 with 6 and 7", Row({5, 6}), 7, 0, 4},
      {"5 with 4 and 6", Row({3, 5}), 4, 0, 4},
      {"5 with 3 and 4", Row({2, 3}), 4, 0, 4},
      {"5 with 6 and 7", Row({5, 6}), 4, 0, 4},
      {"1 with 9 of the previous suit and 2", Row({8, 37}), 36, 0, 0},
      {"9 with 1 and 2 of the next suit", Row({36, 37}), 8, 0, 0},
      {"gap", Row({1, 3}), 0, 0, 0},
      {"no chi rule", Row({1, 2}), 0, MJ_RULE_NO_CHI, 0},
      {"winds 31 32 34 without honour chi", Row({109, 111}), 108, 0, 0},
      {"winds 31 32 34 with honour chi", Row({109, 111}), 108, MJ_RULE_HONOR_CHI, 4},
      {"dragon 35 with only 36", Row({113}), 112, MJ_RULE_HONOR_CHI, 0},
      {"dragons 35 36 37", Row({113, 114}), 112, MJ_RULE_HONOR_CHI, 4},
      {"wind with dragons", Row({113, 114}), 108, MJ_RULE_HONOR_CHI, 0},
      {"honour chi with substitute and jokers", Row({1, 2}), 0,
       MJ_RULE_HONOR_CHI | MJ_RULE_SUBSTITUTE | MJ_RULE_USE_JOKER, 0},
  };
  for (const Case& c : kCases) {
    std::vector<int> pairs(32);
    EXPECT_EQ(MJ_CanChi(c.hand.data(), 32, c.thrown, -1, -1, c.flags, pairs.data(), 32), c.expected) << c.what;
    EXPECT_EQ(Ids(pairs).size(), c.expected ? 2u : 0u) << c.what;
  }
}

TEST(Chi, RefusedRuleCombinations) {
  const DWORD h = MJ_RULE_HONOR_CHI, c = MJ_RULE_JOKER_CLAIMABLE, s = MJ_RULE_SUBSTITUTE, u = MJ_RULE_USE_JOKER;
  const DWORD kRefused[] = {s, c, c | s, h | s, h | s | u, h | c, h | c | s, h | c | s | u};
  const DWORD kAllowed[] = {0, u, s | u, c | u, c | s | u, h, h | u, h | c | u};
  // 4, 5 and 6 of the second suit, no jokers among them (joker 1 is the 9 of the third suit).
  int counts[MJ_COUNT_SLOTS] = {};
  counts[15] = counts[16] = 1;
  for (DWORD flags : kRefused) EXPECT_EQ(MJ_CanChiByCounts(counts, 39, 80, -1, flags), 0) << flags;
  for (DWORD flags : kAllowed) EXPECT_EQ(MJ_CanChiByCounts(counts, 39, 80, -1, flags), 4) << flags;
}

TEST(Chi, PairListNamesEveryCombinationAndStopsAtItsSlots) {
  // Thrown 3 (id 2) with two copies of 4 (ids 3, 12), a 5, a 1 and a 2: every copy of the 4
  // pairs with the 5 and with the 2, in list order, and the 1 with the 2.
  const std::vector<int> hand = Row({3, 12, 4, 0, 1});
  std::vector<int> pairs(32);
  EXPECT_EQ(MJ_CanChi(hand.data(), 32, 2, -1, -1, 0, pairs.data(), 32), 4);
  EXPECT_EQ(Ids(pairs), (std::vector<int>{3, 4, 3, 1, 12, 4, 12, 1, 0, 1}));

  // A hand for which far more pairs qualify than the slots hold: 3,3,3,4,4,4,6,6,6,7,7,7
  // around a thrown 5 gives 27 pairs; only what fits is written, and nothing beyond it.
  const std::vector<int> wide = Row({2, 11, 20, 3, 12, 21, 5, 14, 23, 6, 15, 24});
  std::vector<int> bounded(40, 77);
  EXPECT_EQ(MJ_CanChi(wide.data(), 32, 4, -1, -1, 0, bounded.data(), 32), 4);
  EXPECT_EQ(Ids(std::vector<int>(bounded.begin(), bounded.begin() + 32)).size(), 32u);
  for (int i = 32; i < 40; ++i) EXPECT_EQ(bounded[i], 77);

  std::vector<int> odd(5, 77);
  MJ_CanChi(hand.data(), 32, 2, -1, -1, 0, odd.data(), 3);
  EXPECT_EQ(odd, (std::vector<int>{3, 4, -1, 77, 77})) << "a half pair is never written";
}

TEST(Chi, SubstituteStandsAtTheFaceOfJokerOne) {
  // Joker 1 is id 4 (code 5); two substitutes (code 37) stand for 5s, jokers take no part.
  const DWORD flags = MJ_RULE_USE_JOKER | MJ_RULE_SUBSTITUTE;
  int counts[MJ_COUNT_SLOTS] = {};
  counts[6] = 1;   // a 6
  counts[37] = 1;  // a substitute, playing the 5
  EXPECT_EQ(MJ_CanChiByCounts(counts, 6, 4, -1, flags), 4) << "thrown 7 with 5 and 6";
  int code = 0, joker2 = 0;
  int taken[MJ_COUNT_SLOTS] = {};
  taken[5] = 2;
  taken[37] = 1;
  EXPECT_EQ(MJ_TakeJokerCounts(taken, 6, 4, -1, &code, flags, 0, &joker2), 2);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(taken[5], 1);
  EXPECT_EQ(taken[37], 0);
  EXPECT_EQ(taken[7], 1);
}

}  // namespace
