// The side panel's ids live in the engine's event range: none may be an engine event
// that the same objects also receive.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/TarvexEvents.h"
#include "voFrameNT/AppMessageIds.h"

using namespace Tarvex;

TEST(AppMessageIds, StayClearOfTheEngineEvents) {
  const DWORD engineEvents[] = {TV_EVT_UPDATECURSOR, TV_EVT_DRAGMOVE, TV_EVT_SHOW, TV_EVT_HIDE,
                                TV_EVT_SYSTEMTEXT,   TV_EVT_SYSTEMTEXT2};
  for (DWORD id : kAppMessageIds) {
    EXPECT_FALSE(IsInputEvent(id)) << id;
    EXPECT_EQ(std::count(std::begin(engineEvents), std::end(engineEvents), id), 0) << id;
  }
  // The registry's two ranges, as objects test a message against them.
  for (DWORD id : kAppMessageIds)
    EXPECT_TRUE((id >= 19840395 && id <= 19840405) || (id >= 80000001 && id <= 80010000)) << id;
}
