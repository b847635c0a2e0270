/*
 * Writes fax files built from known images, decodes them through the page row functions and
 * compares the pixels. The cases cover pages of mixed width and resolution, a page whose data ends
 * early, and files that must be refused with a given error code.
 */
#include "unpacker/page_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "pack/orv_error_codes.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

using namespace test_support;

PbmImage AsImage(const PageRows& rows) {
  PbmImage image{static_cast<int>(rows.width), static_cast<int>(rows.height), rows.bits};
  return image;
}

class PageRowsTest : public ::testing::Test {
 protected:
  // Each call writes to the same path, so a test works with the file it wrote last.
  const char* Write(const std::string& bytes) {
    machine_.Write("C:\\FAX.OVX", bytes);
    return "C:\\FAX.OVX";
  }
  TempMachine machine_;
};

TEST_F(PageRowsTest, EveryPageComesAtItsOwnWidthAndResolutionUntrimmedAndUndoubled) {
  const PbmImage fine = WithWidth(TextLikeImage(1000, 40, 1), 1728);  // white at the right
  const PbmImage standard = TextLikeImage(1728, 30, 2);
  const PbmImage wide = RandomImage(2048, 20, 3);
  const char* file = Write(OvxFileBytes(
      {RecordPageOf(fine, pfFine), RecordPageOf(standard, 0), RecordPageOf(wide, pfFine | pfWide2048)}));
  uint32_t pages = 0;
  ASSERT_EQ(ReadPageCount(file, &pages), 0);
  EXPECT_EQ(pages, 3u);

  struct Expected {
    PbmImage image;
    bool fine;
  };
  // Indexed from 0 while pages count from 1, hence the page - 1 below.
  const std::vector<Expected> expected = {{fine, true}, {standard, false}, {wide, true}};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    PageRows rows;
    ASSERT_EQ(UnpackPageToRows(file, page, &rows), 0);
    EXPECT_EQ(rows.fine, expected[page - 1].fine);
    std::string where;
    EXPECT_TRUE(SamePixels(AsImage(rows), expected[page - 1].image, &where)) << where;
  }
}

TEST_F(PageRowsTest, ACutPageKeepsTheLinesBeforeTheCut) {
  const PbmImage image = TextLikeImage(1728, 50, 4);
  std::string bytes = OvxFileBytes({RecordPageOf(image, pfFine), RecordPageOf(image, pfFine)});
  const OvxTestPage second = RecordPageOf(image, pfFine);
  // Takes half of the second page's data length off the end of the file, which leaves the first
  // page whole.
  bytes.resize(bytes.size() - second.data.size() / 2);
  const char* file = Write(bytes);

  PageRows rows;
  EXPECT_EQ(UnpackPageToRows(file, 1, &rows), 0);
  EXPECT_EQ(rows.height, 50u);
  EXPECT_EQ(UnpackPageToRows(file, 2, &rows), ecDiskRead);
  // The width comes from the page header, which is read before the decoding fails.
  EXPECT_EQ(rows.width, 1728u);
  // The exact row count is left open: some rows must survive, but fewer than all 50.
  ASSERT_GT(rows.height, 10u);
  ASSERT_LT(rows.height, 50u);
  std::string where;
  // Compares against as many rows of the image as were decoded, so a damaged last row would fail
  // the test.
  EXPECT_TRUE(SamePixels(AsImage(rows), OnPage(image, 1728, static_cast<int>(rows.height)), &where)) << where;
}

TEST_F(PageRowsTest, FilesThatAreNoFaxAreRefused) {
  // Starts at 7 so that the 0 expected below proves the count is cleared even when the read fails.
  uint32_t pages = 7;
  EXPECT_EQ(
      ReadPageCount(Write("not a fax at all, but long enough to hold an OVX header. 0123456789"), &pages),
      ecFaxBadFormat);
  EXPECT_EQ(pages, 0u);
  EXPECT_EQ(ReadPageCount("C:\\MISSING.OVX", &pages), ecFileNotFound);
  PageRows rows;
  EXPECT_EQ(UnpackPageToRows(Write(OvxFileBytes({}, 0)), 1, &rows), ecFaxBadFormat);
  EXPECT_EQ(rows.height, 0u);
}

}  // namespace
