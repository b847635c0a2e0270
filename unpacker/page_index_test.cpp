#include "unpacker/page_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

using test_support::LineRecord;
using test_support::OvxTestPage;

// Pages told apart by their flags, of lengths that differ page by page.
std::string PagesFile(const std::vector<int>& lengths) {
  std::vector<OvxTestPage> pages;
  for (size_t i = 0; i < lengths.size(); ++i) {
    pages.push_back({static_cast<uint16_t>(i + 1), std::string(lengths[i], '\0')});
  }
  return test_support::OvxFileBytes(pages);
}

class PageIndexTest : public ::testing::Test {
 protected:
  // Writes the file and dates it `age` back, as a file left alone since then.
  void Write(const std::string& bytes, std::chrono::hours age) {
    std::filesystem::path host = machine_.Host("C:\\FAX.OVX");
    test_support::WriteFileBytes(host, bytes);
    std::filesystem::last_write_time(host, std::filesystem::file_time_type::clock::now() - age);
  }

  // The flags of the page header found for `page`, or the error.
  int32_t FlagsOf(int32_t page) {
    rtl::File file;
    if (int32_t result = -rtl::Open(file, "C:\\FAX.OVX", rtl::FileMode::kRead); result < 0) return result;
    TOvxFileHeader header;
    if (int32_t result = -rtl::Read(file, &header, sizeof header); result < 0) return result;
    TOvxPageHeader page_header;
    if (int32_t result = ReadPageHeader(file, header, page, &page_header); result < 0) return result;
    return page_header.flags;
  }

  test_support::TempMachine machine_;
};

TEST_F(PageIndexTest, FindsEveryPageInAnyOrderAndFollowsAFileThatChanged) {
  for (bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "settled" : "just written");
    const auto age = std::chrono::hours(settled ? 2 : 0);
    Write(PagesFile({10, 300, 7, 50}), age);
    for (int32_t page : {3, 1, 4, 2, 4}) EXPECT_EQ(FlagsOf(page), page);
    // Other lengths, another date: the pages lie elsewhere now.
    Write(PagesFile({70, 5, 900}), age + std::chrono::hours(1));
    for (int32_t page : {3, 2, 1}) EXPECT_EQ(FlagsOf(page), page);
    EXPECT_EQ(FlagsOf(4), -100);  // beyond the last page the hop meets the end of the file
  }
}

// A length whose hop wraps the 32-bit offset would find the page itself, or one before, again.
TEST_F(PageIndexTest, APageLengthPastTheOffsetsEndsAtTheEndOfTheFile) {
  std::string file = PagesFile({10, 300});
  const uint32_t wrapping = 0xFFFFFFF0;  // 16 + this brings the hop back onto page 1
  file.replace(64, 4, reinterpret_cast<const char*>(&wrapping), 4);
  Write(file, std::chrono::hours(2));
  EXPECT_EQ(FlagsOf(1), 1);
  EXPECT_EQ(FlagsOf(2), -100);
}

}  // namespace
