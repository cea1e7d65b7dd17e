/*
 * Exercises the list, array and map containers through growth, clamped edits, positional walks and
 * failed lookups. The tests share no state: each builds its own containers, edits them step by
 * step and compares the whole contents. The walks depend on the position being advanced before the
 * current entry is removed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "port/mfc.h"

namespace {

TEST(Collections, ArrayGrowsInsertsAndRemovesWithinBounds) {
  CDWordArray a;
  EXPECT_EQ(a.Add(5), 0);
  // Index 3 is past the single element, so the array is extended to 5, 0, 0, 9.
  a.SetAtGrow(3, 9);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[1], 0u);  // grown elements are zero
  // Two 7s go in at index 1, giving 5, 7, 7, 0, 0, 9. The removal at 4 is cut down to the two
  // elements left there, and index -1 changes nothing.
  a.InsertAt(1, 7, 2);
  a.RemoveAt(4, 99);
  a.RemoveAt(-1);
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_EQ((std::vector<DWORD>(a.GetData(), a.GetData() + 4)), (std::vector<DWORD>{5, 7, 7, 0}));
  EXPECT_THROW(a.GetAt(4), std::out_of_range);

  CStringArray names;
  names.Add("东");
  names.Add(CString("南"));
  EXPECT_STREQ(names[1], "南");
}

TEST(Collections, ListPositionsSurviveRemovalWhileWalking) {
  CList<int, int> list;
  for (int i = 1; i <= 5; ++i) list.AddTail(i);
  list.AddHead(0);
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    // GetNext moves pos on to the following node, so the node being removed must be remembered
    // beforehand.
    POSITION here = pos;
    if (list.GetNext(pos) % 2 == 1) list.RemoveAt(here);
  }
  std::vector<int> left;
  for (pos = list.GetHeadPosition(); pos;) left.push_back(list.GetNext(pos));
  EXPECT_EQ(left, (std::vector<int>{0, 2, 4}));

  POSITION four = list.Find(4);
  ASSERT_NE(four, nullptr);
  // Starting from 0, 2, 4, the two inserts around 4 give 0, 2, 3, 4, 5, so index 2 holds 3.
  list.InsertBefore(four, 3);
  list.InsertAfter(four, 5);
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), 3);
  EXPECT_EQ(list.FindIndex(9), nullptr);
  EXPECT_EQ(list.RemoveTail(), 5);
  EXPECT_EQ(list.RemoveHead(), 0);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Find(7), nullptr);
}

TEST(Collections, MapLooksUpReplacesAndIteratesInInsertionOrder) {
  CMap<DWORD, DWORD, DWORD, DWORD> permits;
  permits.InitHashTable(17);
  permits.SetAt(30, 300);
  permits.SetAt(10, 100);
  permits[20] = 200;
  // Setting an existing key replaces its value but keeps its place, which is why 30 still comes
  // first in the walk below.
  permits.SetAt(30, 301);
  EXPECT_EQ(permits.GetCount(), 3);
  DWORD value = 0;
  EXPECT_TRUE(permits.Lookup(30, value));
  EXPECT_EQ(value, 301u);
  EXPECT_FALSE(permits.Lookup(40, value));
  // A failed lookup leaves the output argument as it was.
  EXPECT_EQ(value, 301u);

  std::vector<DWORD> keys;
  POSITION pos = permits.GetStartPosition();
  while (pos) {
    DWORD k, v;
    permits.GetNextAssoc(pos, k, v);
    keys.push_back(k);
    if (k == 10) {
      EXPECT_TRUE(permits.RemoveKey(k));  // removing the current entry is safe
    }
  }
  EXPECT_EQ(keys, (std::vector<DWORD>{30, 10, 20}));
  EXPECT_FALSE(permits.RemoveKey(10));
  EXPECT_EQ(permits.GetCount(), 2);
  permits.RemoveAll();
  EXPECT_EQ(permits.GetStartPosition(), nullptr);

  CMapStringToPtr byName;
  int x = 0;
  byName.SetAt("MainGame", &x);
  void* found = nullptr;
  EXPECT_TRUE(byName.Lookup("MainGame", found));
  EXPECT_EQ(found, &x);
}

}  // namespace
