/*
 * Compares the amount with doubling thresholds from the highest down and takes the first one
 * reached: 250 misses 400, meets 200 and gives "合同工".
 */
#include "voFrameNT/WealthTitle.h"

void GetWealthTitle(int silver, CString& title) {
  // Thresholds 100 * 2^k, k = 18 down to 0.
  static const char* const kTitles[] = {
      "世界首富", "超级大富豪", "超级富豪", "大富豪", "富豪",     "董事长", "副董事长",
      "董事",     "总裁",       "副总裁",   "总经理", "副总经理", "经理",   "副经理",
      "主管",     "副主管",     "正式工",   "合同工", "临时工",
  };
  if (silver < 0) {
    title = "负债";
    return;
  }
  for (int k = 18; k >= 0; --k) {
    if (silver >= 100 * (1 << k)) {
      title = kTitles[18 - k];
      return;
    }
  }
  title = "待业";
}
