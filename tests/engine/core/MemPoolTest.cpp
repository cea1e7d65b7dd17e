/*
 * Checks the pool's block reuse, its growth and its reset, judging them from the pointers it
 * returns and the chunk count and byte totals it reports.
 */
#include "engine/MemPool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Tarvex {
namespace {

TEST(MemPoolTest, ReusesFreedBlocksAndGrowsByDoublingChunks) {
  CMemPool pool;
  pool.Create(16, 4);
  const DWORD first = pool.GetNextChunkSize();
  void* blocks[4];
  for (void*& b : blocks) {
    b = pool.Alloc(16);
    ASSERT_NE(b, nullptr);
    memset(b, 0xab, 16);
  }
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  pool.Free(blocks[2]);
  EXPECT_EQ(pool.Alloc(16), blocks[2]);  // first fit takes the freed block back

  void* extra = pool.Alloc(16);  // the first chunk is full
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 2u);
  EXPECT_EQ(pool.GetNextChunkSize(), first * 2);

  // The next chunk would be first * 2 bytes, too small for this request, so the pool has to size a
  // chunk for it.
  void* big = pool.Alloc(first * 3);  // larger than any chunk so far
  ASSERT_NE(big, nullptr);
  memset(big, 0, first * 3);
  EXPECT_EQ(pool.GetChunkCount(), 3u);
}

TEST(MemPoolTest, IgnoresForeignPointersAndResets) {
  CMemPool pool;
  pool.Create(32, 2);
  int outside = 0;
  const DWORD freeBefore = pool.GetFreeBytes();
  pool.Free(&outside);
  EXPECT_EQ(pool.GetFreeBytes(), freeBefore);

  void* a = pool.Alloc(32);
  pool.Alloc(32);
  EXPECT_LT(pool.GetFreeBytes(), freeBefore);
  pool.Reset();
  EXPECT_EQ(pool.GetFreeBytes(), freeBefore);
  // The first block handed out before the reset comes first again, so Reset rewinds the pool as
  // well as its counts.
  EXPECT_EQ(pool.Alloc(32), a);
  pool.Destroy();
  EXPECT_EQ(pool.GetTotalBytes(), 0u);
}

}  // namespace
}  // namespace Tarvex
