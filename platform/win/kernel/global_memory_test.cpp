/*
 * Follows one block through growing, shrinking and freeing, fetching its address again after each
 * resize because the block may have moved.
 */
#include "platform/win/kernel/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GlobalMemory, ReAllocKeepsTheBytesAndZeroesTheGrowth) {
  HGLOBAL block = GlobalAlloc(GHND, 4);
  ASSERT_NE(block, 0u);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);
  // Growing far beyond 4 bytes gives the block reason to move, yet the handle must stay the same.
  ASSERT_EQ(GlobalReAlloc(block, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalSize(block), 100000u);
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  EXPECT_EQ(std::string(bytes + 4, 99996), std::string(99996, '\0'));
  GlobalUnlock(block);
  ASSERT_EQ(GlobalReAlloc(block, 2, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), 2), "ab");
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), 0u);
  // A freed handle is unknown from then on.
  EXPECT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), 0u);
}

}  // namespace
