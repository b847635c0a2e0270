#include "converter/fax_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/exceptions.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/raised.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class FaxConverterTest : public ::testing::Test {
 protected:
  FaxConverterTest() {
    WritePbmFile(Path("page.pbm"), image_);
    RunProgram({"/bin/sh", "-c",
                "pnmtotiff -g4 " + Path("page.pbm") + " > " + Path("two.tif") + " && tiffcp " +
                    Path("two.tif") + " " + Path("two.tif") + " " + Path("twice.tif")});
  }
  ~FaxConverterTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The page's pixels, or an empty image when it cannot be read.
  PbmImage Page(const std::string& ovx, int page) const {
    PageRows rows;
    if (UnpackPageToRows(ovx.c_str(), page, &rows) != 0) return {};
    PbmImage image = BlankImage(static_cast<int>(rows.width), static_cast<int>(rows.height));
    image.bits = rows.bits;
    return image;
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-fax-converter");
  const PbmImage image_ = TextLikeImage(1728, 150, 1);
  TOrvFaxConverter converter_{nullptr};
};

TEST_F(FaxConverterTest, ConvertsTheInputIntoAFaxNamedAfterIt) {
  EXPECT_EQ(converter_.Resolution(), frFine);
  EXPECT_EQ(converter_.Version(), "v4.05");
  converter_.SetInFileName(Path("twice.tif"));
  EXPECT_EQ(converter_.OutFileName(), Path("twice.OVX"));
  std::vector<std::string> status;
  converter_.SetOnStatus([&](TComponent* sender, const std::string& name, int page) {
    EXPECT_EQ(sender, &converter_);
    status.push_back(fs::path(name).filename().string() + " " + std::to_string(page));
  });
  converter_.ConvertToFax();
  EXPECT_EQ(status, (std::vector<std::string>{"twice.tif 1", "twice.tif 2"}));
  std::string where;
  EXPECT_TRUE(SamePixels(Page(Path("twice.OVX"), 2), image_, &where)) << where;

  converter_.SetOutFileName(Path("three.ovx"));
  converter_.ConvertFilesToFax({Path("two.tif"), Path("twice.tif")});
  uint32_t pages = 0;
  ReadPageCount(Path("three.ovx").c_str(), &pages);
  EXPECT_EQ(pages, 3u);
}

TEST_F(FaxConverterTest, RaisesThePacksExceptionsAndWritesNoFax) {
  converter_.SetOutFileName(Path("out.ovx"));
  WriteFileBytes(Path("notes.pdf"), "%PDF-1.4 not really");
  struct Case {
    std::function<void()> action;
    Raised raised;
  };
  const Case cases[] = {
      {[&] { converter_.ConvertFilesToFax({Path("missing.tif")}); }, Raises<EInOutError>("File not found")},
      {[&] { converter_.ConvertFilesToFax({Path("notes.pdf")}); },
       Raises<EBadGraphicsFormat>("Unsupported graphics file format")},
      {[&] {
         converter_.SetPaperName("A5");
         converter_.ConvertFilesToFax({Path("two.tif")});
       },
       Raises<EBadArgument>("Bad argument passed to function")},
      {[&] {
         converter_.SetPaperName("");
         converter_.SetOnStatus(
             [&](TComponent*, const std::string&, int) { converter_.SetOptions({coAbort}); });
         converter_.ConvertFilesToFax({Path("twice.tif")});
       },
       Raises<EConvertAbort>("User aborted fax conversion")},
      {[&] { converter_.ConvertLinesToFax(0, 10); }, Raises<EBadArgument>("Bad argument passed to function")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RaisedBy(c.action), c.raised);
    EXPECT_FALSE(fs::exists(Path("out.ovx"))) << c.raised;
  }
}

TEST_F(FaxConverterTest, ABitmapOrRowsHandedInBecomeAPage) {
  TBitmap bitmap;
  std::vector<uint8_t> white_is_one(image_.bits.size());
  for (size_t i = 0; i < white_is_one.size(); ++i) white_is_one[i] = static_cast<uint8_t>(~image_.bits[i]);
  bitmap.AssignMonochromeRows(1728, image_.height, white_is_one.data(), image_.RowBytes(), 1728);
  converter_.SetOutFileName(Path("bitmap.ovx"));
  converter_.ConvertBitmapToFax(bitmap);
  std::string where;
  EXPECT_TRUE(SamePixels(Page(Path("bitmap.ovx"), 1), image_, &where)) << where;

  converter_.SetOnReadLine([&](TComponent*, int line, uint8_t* data, int length) {
    ASSERT_EQ(length, image_.RowBytes());
    std::copy_n(image_.bits.begin() + static_cast<std::ptrdiff_t>(line) * length, length, data);
  });
  converter_.SetOutFileName(Path("rows.ovx"));
  converter_.SetResolution(frStandard);
  converter_.ConvertLinesToFax(1728, image_.height);
  EXPECT_TRUE(SamePixels(Page(Path("rows.ovx"), 1), image_, &where)) << where;

  // The handler's exception ends the conversion, and no fax is written.
  converter_.SetOnReadLine([](TComponent*, int line, uint8_t*, int) {
    if (line == 20) throw EConvertAbort(ecConvertAbort);
  });
  converter_.SetOutFileName(Path("none.ovx"));
  EXPECT_EQ(RaisedBy([&] { converter_.ConvertLinesToFax(1728, 100); }),
            Raises<EConvertAbort>("User aborted fax conversion"));
  EXPECT_FALSE(fs::exists(Path("none.ovx")));
}

}  // namespace
