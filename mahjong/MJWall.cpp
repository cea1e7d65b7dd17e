// Order in which tiles leave the wall's back end (replacement tiles after a gang or a flower).
#include "mahjong/MJRules.h"

int MJ_NextBackWallIndex(int nStart, int nSkipIndex, int nTotal, int* pCounter, int* pSkipped) {
  *pSkipped = 0;
  const int k = *pCounter;
  // Stacks of two, upper tile first: start-2, start-1, start-4, start-3, ...
  int index = nStart - 2 - k + 2 * (k % 2);
  if (index < 0) index += nTotal;  // the wall wraps round
  if (index == nSkipIndex) {
    // The face-up indicator lies here: its neighbour is taken and the counter passes over it.
    *pSkipped = 1;
    ++*pCounter;
    ++index;
  }
  ++*pCounter;
  return index;
}
