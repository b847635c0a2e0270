#include "platform/win/kernel/fresh_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The range is widened to whole pages, which other data may share: those bytes must stay.
TEST(MapForWriting, LeavesWhatTheMemoryAndItsNeighboursHold) {
  std::vector<uint8_t> bytes(5 * 4096 + 123);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> before = bytes;
  win::MapForWriting(bytes.data() + 100, 3 * 4096 + 5);
  win::MapForWriting(bytes.data(), 0);
  EXPECT_EQ(bytes, before);
}

}  // namespace
