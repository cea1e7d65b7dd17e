// Bodies from outside that are short, count more than they hold or leave a text open are
// refused or cut, never read past their end. Each body here is an exact-size heap block, so
// the sanitizer build sees any read beyond it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "net/GameNotifyEx.h"
#include "net/NotifyIds.h"
#include "tests/net/support/FakeAppServices.h"

using nettest::Calls;
using nettest::FakeAppServices;

namespace {

class Malformed : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SeatOwnPlayer();
    app.notify = &notify;
    app.Take();
  }
  // Dispatches `length` bytes of `fill`, with the word `count` at `countAt` when it fits.
  Calls Dispatch(int id, int length, BYTE fill = 0, int countAt = -1, int32_t count = 0) {
    std::unique_ptr<BYTE[]> body(new BYTE[length > 0 ? length : 1]);
    std::memset(body.get(), fill, length > 0 ? length : 1);
    if (countAt >= 0 && countAt + 4 <= length) std::memcpy(body.get() + countAt, &count, 4);
    notify.OnNotify(id, length > 0 ? body.get() : nullptr, length);
    return app.Take();
  }
  FakeAppServices app;
  CGameNotifyEx notify;
};

TEST_F(Malformed, BodiesShorterThanTheirHandlerNeedsAreRefused) {
  const int ids[] = {211040, 211080, 400012, 211920, 211011, 211010, 211000, 201200, 211137, 211400,
                     211410, 201160, 211170, 211205, 211243, 400002, 211028};
  for (int id : ids) {
    SCOPED_TRACE(id);
    const int need = GetNotifyMinLength(id);
    ASSERT_GT(need, 0);
    EXPECT_EQ(Dispatch(id, need - 1, 0xFF), Calls{});
    EXPECT_EQ(Dispatch(id, 0), Calls{});
  }
}

TEST_F(Malformed, HugeCountsAreCutToTheBody) {
  // Player info: a count of a million in a body with room for one entry.
  Dispatch(211030, 4 + 52, 0, 0, 1000000);
  // Rank list: a count far above the list's 100 entries, in a body with room for two.
  Dispatch(211170, 24 + 2 * 64, 0, 4, 1 << 30);
  EXPECT_EQ(app.records.GetMatchRankHead().nCount, 2);
  // Random table: a player count the body cannot hold has no hand-start block behind it.
  EXPECT_EQ(Dispatch(211028, 64 + 136, 0, 8, 50000), (Calls{"frame:OnRandomTable 200"}));
  EXPECT_EQ(Dispatch(211028, 64 + 136, 0, 8, -3), (Calls{"frame:OnRandomTable 200"}));
  // Time limit: a negative count lists nothing.
  EXPECT_EQ(Dispatch(211137, 92, 0, 8, -5), (Calls{"ShowLeaveBox:已超出限定时间，不能继续游戏。|60|0|"}));
}

TEST_F(Malformed, ARandomTableWithItsHandStartStartsTheHand) {
  const int length = 64 + 136 + static_cast<int>(sizeof(HAND_START));
  EXPECT_EQ(Dispatch(211028, length, 0, 8, 1),
            (Calls{"frame:OnRandomTable " + std::to_string(length), "SetGameStarted", "view:OnHandStart 7688"}));
}

TEST_F(Malformed, OpenTextsStopAtTheirBody) {
  const std::string cut = std::string(100 - 8, 'x');
  EXPECT_EQ(Dispatch(211138, 100, 'x'), (Calls{"ShowLeaveBox:" + cut + "|60|0|"}));
  EXPECT_EQ(Dispatch(229805, 50, 'y'), (Calls{"SetChargeUrl:" + std::string(50, 'y')}));
  EXPECT_EQ(Dispatch(211243, 30, 'z'), (Calls{"frame:ShowSystemBoard " + std::string(6, 'z') + " 16777215 16"}));
  Dispatch(210530, 10, 'w');
  ASSERT_EQ(notify.GetPendingMessageBoxes().size(), 1u);
  EXPECT_EQ(notify.GetPendingMessageBoxes()[0], CString(std::string(10, 'w').c_str()));
}

TEST_F(Malformed, HandEndAndTableDataLongerThanTheirBlocksAreCut) {
  Dispatch(211080, 9000, 0x11);
  EXPECT_EQ(app.info.GetEndData()->nWords[0], 0x11111111);
  Dispatch(211160, 40000, 0x22);
  EXPECT_EQ(app.info.GetTableData()->nTailWords[3], 0x22222222);
}

}  // namespace
