#include "viewer/fax_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ovx/ovx_format.h"
#include "platform/win/files/host_files.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class FaxDocumentTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) { machine_.Write("C:\\FAX.OVX", bytes); }
  TempMachine machine_;
};

TEST_F(FaxDocumentTest, ThePagesAreTheFaxOfWhenItWasOpened) {
  const PbmImage first = TextLikeImage(1728, 30, 1), later = TextLikeImage(1728, 60, 2);
  Write(OvxFileBytes({RecordPageOf(first, pfFine), RecordPageOf(first, 0)}));
  FaxDocument document("C:\\FAX.OVX");
  ASSERT_EQ(document.PageCount(), 2u);
  EXPECT_EQ(document.Error(), "");
  EXPECT_EQ(document.HostPath(), machine_.Host("C:\\FAX.OVX"));

  // A new fax put in the file's place, as each fax is put into the fax folder, changes nothing
  // of the document, for the pages shown and the exports alike; nor does the name going away.
  ASSERT_EQ(win::ReplaceHostFile(document.HostPath(), OvxFileBytes({RecordPageOf(later, pfFine)})), 0u);
  const FaxDocument::Page& page = document.PageAt(2);
  EXPECT_EQ(page.error, "");
  EXPECT_FALSE(page.rows.fine);
  std::string where;
  EXPECT_TRUE(SamePixels(PbmImage{1728, static_cast<int>(page.rows.height), page.rows.bits}, first, &where))
      << where;
  uint32_t exported_pages = 0;
  EXPECT_EQ(ReadPageCount(document.OpenedWinPath().c_str(), &exported_pages), 0);
  EXPECT_EQ(exported_pages, 2u);
  fs::remove(document.HostPath());
  EXPECT_EQ(document.PageAt(1).error, "");
  EXPECT_EQ(document.PageAt(1).rows.height, 30u);
}

TEST_F(FaxDocumentTest, AFaxWrittenOverWhereItLiesIsToldNotShown) {
  const PbmImage image = TextLikeImage(1728, 30, 4);
  Write(OvxFileBytes({RecordPageOf(image, pfFine), RecordPageOf(image, pfFine)}));
  FaxDocument document("C:\\FAX.OVX");
  EXPECT_EQ(document.PageAt(1).error, "");
  Write(OvxFileBytes({RecordPageOf(TextLikeImage(1728, 50, 5), pfFine), RecordPageOf(image, pfFine)}));
  EXPECT_EQ(document.PageAt(2).error, "the fax file was written over since it was opened");
}

TEST_F(FaxDocumentTest, ADamagedPageKeepsWhatDecodedAndBadFilesSayWhy) {
  const PbmImage image = TextLikeImage(1728, 40, 3);
  const std::string whole = OvxFileBytes({RecordPageOf(image, pfFine), RecordPageOf(image, pfFine)});
  Write(whole.substr(0, whole.size() - 200));
  FaxDocument cut("C:\\FAX.OVX");
  EXPECT_EQ(cut.PageAt(1).error, "");
  EXPECT_EQ(cut.PageAt(2).error, "Attempt to read beyond end of file");
  EXPECT_GT(cut.PageAt(2).rows.height, 0u);
  EXPECT_LT(cut.PageAt(2).rows.height, 40u);
  std::string damaged = whole;
  const size_t page2_first_record = 64 + 16 + RecordPageOf(image, pfFine).data.size() + 16;
  Write(damaged.replace(page2_first_record, 2, "\xFF\xFF"));
  EXPECT_EQ(FaxDocument("C:\\FAX.OVX").PageAt(2).error,
            "Fax page damaged: a line record runs past the end of the page");

  struct Case {
    std::string bytes;
    const char* error;
  };
  for (const Case& bad : {Case{std::string(100, 'x'), "File is not an OVX file"},
                          Case{OvxFileBytes({}), "the fax holds no pages"}}) {
    Write(bad.bytes);
    FaxDocument document("C:\\FAX.OVX");
    EXPECT_EQ(document.PageCount(), 0u);
    EXPECT_EQ(document.Error(), bad.error);
  }
  EXPECT_EQ(FaxDocument("C:\\NONE.OVX").Error(), "File not found");
  EXPECT_EQ(FaxDocument("C:\\NO\\FOLDER.OVX").Error(), "Path not found");
}

}  // namespace
