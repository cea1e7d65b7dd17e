/*
 * Integer helpers without state, except for the random draw, whose one generator is shared by the
 * calling threads.
 */
#include "voFrameNT/IntUtil.h"

#include <cstdint>
#include <mutex>
#include <random>

int SumInts(const int* values, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += values[i];
  return sum;
}

void FillIntsMinusOne(int* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = -1;
}

// Adding 3 and clearing the low two bits: 5 gives 8, 8 stays 8.
int RoundUpToFour(int n) { return (n + 3) & ~3; }

int RandomInRange(int a, int b) {
  if (a == b) return b;
  if (b < a) return a;
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int64_t> range(a, b);
  // Each draw changes the generator's state, so draws take turns.
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<int>(range(generator));
}
