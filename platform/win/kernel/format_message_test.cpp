/*
 * Checks the message lookup through SystemText, which asks for one text with a buffer of a chosen
 * size and hands back what was written. One test covers exact texts and their line breaks, the
 * other the three failures and their last errors.
 */
#include "platform/win/kernel/format_message.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/base/last_error.h"

namespace {

// The buffer starts full of 'x', so the check for the closing zero cannot pass on a zero that was
// there before. A failed call gives an empty string and leaves the last error for the test to
// read.
std::string SystemText(DWORD id, DWORD size = 512) {
  std::string buffer(size, 'x');
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, id, 0,
                                buffer.data(), size, nullptr);
  if (length > 0) {
    EXPECT_EQ(buffer[length], '\0');
  }
  return buffer.substr(0, length);
}

TEST(FormatMessage, GivesTheSystemsTextsEndingInALineBreak) {
  const std::pair<DWORD, const char*> cases[] = {
      {2, "The system cannot find the file specified.\r\n"},
      {5, "Access is denied.\r\n"},
      {87, "The parameter is incorrect.\r\n"},
      {183, "Cannot create a file when that file already exists.\r\n"},
      {231, "All pipe instances are busy.\r\n"},
      {1795, "The specified printer driver is already installed.\r\n"},
      {1802, "The printer already exists.\r\n"},
      {3006, "The specified print monitor has already been installed.\r\n"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(SystemText(id), text) << id;
  for (DWORD id : {3, 6, 8, 232, 233, 1796, 1797, 1801}) {
    std::string text = SystemText(id);
    // Three characters mean some text before the line break, and keep the subtraction below from
    // wrapping.
    ASSERT_GE(text.size(), 3u) << id;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << id;
  }
}

TEST(FormatMessage, FailsForUnknownNumbersSmallBuffersAndOtherSources) {
  EXPECT_EQ(SystemText(8001), "");
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
  EXPECT_EQ(SystemText(5, 18), "");  // "Access is denied.\r\n" needs 20 bytes
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The smallest size that works: 19 characters and the closing zero.
  EXPECT_EQ(SystemText(5, 20), "Access is denied.\r\n");
  char buffer[64];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
