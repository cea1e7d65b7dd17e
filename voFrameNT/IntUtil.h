// Small integer helpers.
#pragma once

// Sum of n values (0 for n <= 0).
int SumInts(const int* values, int n);
// Sets n values to -1 (nothing for n <= 0).
void FillIntsMinusOne(int* values, int n);
// n rounded up to a multiple of four.
int RoundUpToFour(int n);
// A uniformly drawn integer of [a, b] from one generator seeded once per process; b when
// a == b, and a when the range is empty (b < a). Thread-safe.
int RandomInRange(int a, int b);
