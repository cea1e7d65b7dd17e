// The wait bar's bands: the fade towards the background, equal colours, and the rotation
// that comes back to its first picture after six ticks.
#include <gtest/gtest.h>

#include "voFrameNT/C3DWaitBar.h"

namespace {

TEST(WaitBar, BandsFadeFromTheHighlightTowardsTheBackground) {
  C3DWaitBar bar;
  bar.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  const int expected[C3DWaitBar::kBands] = {255, 170, 85, 0, 85, 170};
  for (int i = 0; i < C3DWaitBar::kBands; ++i) EXPECT_EQ(GetRValue(bar.GetBandColor(i)), expected[i]) << i;
  bar.SetColors(RGB(200, 0, 0), RGB(100, 0, 0));
  EXPECT_EQ(bar.GetBandColor(2), RGB(167, 0, 0));
  EXPECT_EQ(bar.GetBandColor(0), RGB(101, 0, 0));
  EXPECT_EQ(bar.GetBandColor(5), RGB(134, 0, 0));
  // A rounded step that would pass the background stops at it: 0 -> 1 -> 2, never 3.
  bar.SetColors(RGB(0, 0, 0), RGB(2, 2, 2));
  EXPECT_EQ(bar.GetBandColor(1), RGB(2, 2, 2));
  EXPECT_EQ(bar.GetBandColor(0), RGB(2, 2, 2));
}

TEST(WaitBar, EqualColoursAndSixTicks) {
  C3DWaitBar bar;
  bar.SetColors(RGB(10, 20, 30), RGB(10, 20, 30));
  for (int i = 0; i < C3DWaitBar::kBands; ++i) EXPECT_EQ(bar.GetBandColor(i), RGB(10, 20, 30));

  bar.SetColors(RGB(0x1A, 0x46, 0x2E), RGB(0x42, 0x94, 0x73));
  COLORREF first[C3DWaitBar::kBands];
  for (int i = 0; i < C3DWaitBar::kBands; ++i) first[i] = bar.GetBandColor(i);
  bar.Rotate();
  EXPECT_EQ(bar.GetBandColor(1), first[0]);
  EXPECT_EQ(bar.GetBandColor(0), first[5]);
  for (int tick = 1; tick < C3DWaitBar::kBands; ++tick) bar.Rotate();
  for (int i = 0; i < C3DWaitBar::kBands; ++i) EXPECT_EQ(bar.GetBandColor(i), first[i]);
}

}  // namespace
