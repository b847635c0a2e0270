#include "converter/graphic/ovx_graphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ovx/ovx_format.h"
#include "pack/orv_exceptions.h"
#include "tests/support/platform/raised.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class OvxGraphicTest : public ::testing::Test {
 protected:
  OvxGraphicTest() {
    RegisterOvxGraphic();
    WriteFileBytes(Path("fax.ovx"), OvxFileBytes({RecordPageOf(fine_, pfFine), RecordPageOf(standard_, 0)}));
  }
  ~OvxGraphicTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // What the canvas shows, black and white.
  static PbmImage Shown(const TCanvas& canvas) {
    PbmImage image = BlankImage(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) image.SetBlack(x, y, canvas.Pixel(x, y) == clBlack);
    }
    return image;
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-ovx-graphic");
  const PbmImage fine_ = TextLikeImage(1728, 120, 1);
  const PbmImage standard_ = TextLikeImage(1728, 60, 2);
};

TEST_F(OvxGraphicTest, APictureOfAnOvxFileShowsItsPagesAtTheirAspect) {
  TPicture picture;
  picture.LoadFromFile(Path("fax.ovx"));
  auto* fax = dynamic_cast<TOrvOVXGraphic*>(picture.Graphic());
  ASSERT_NE(fax, nullptr);
  EXPECT_EQ(fax->PageCount(), 2);
  EXPECT_EQ(fax->PageNumber(), 1);
  EXPECT_EQ(picture.Width(), 1728);
  EXPECT_EQ(picture.Height(), 120);
  TCanvas canvas(1728, 120);
  canvas.Draw(0, 0, *fax);
  std::string where;
  EXPECT_TRUE(SamePixels(Shown(canvas), fine_, &where)) << where;

  fax->SetPageNumber(2);
  EXPECT_EQ(fax->Height(), 120);
  TCanvas doubled(1728, 120);
  doubled.Draw(0, 0, *fax);
  EXPECT_TRUE(SamePixels(Shown(doubled), DoubleHeight(standard_), &where)) << where;
  EXPECT_EQ(RaisedBy([&] { fax->SetPageNumber(3); }),
            Raises<EInvalidPageNumber>("Invalid page number specified for fax"));

  // Stretched to half its size, every other pixel of every other line.
  TCanvas half(864, 60);
  half.StretchDraw({0, 0, 864, 60}, *fax);
  EXPECT_EQ(half.Pixel(10, 10) == clBlack, doubled.Pixel(20, 20) == clBlack);
}

TEST_F(OvxGraphicTest, LoadsFromAStreamAndRefusesWhatIsNoFax) {
  TOrvOVXGraphic fax;
  std::istringstream stream(ReadFileBytes(Path("fax.ovx")));
  fax.LoadFromStream(stream);
  EXPECT_EQ(fax.PageCount(), 2);
  std::istringstream text("not a fax at all, but long enough to hold a header of sixty-four bytes....");
  EXPECT_EQ(RaisedBy([&] { fax.LoadFromStream(text); }), Raises<EFaxBadFormat>("File is not an OVX file"));
  TPicture picture;
  EXPECT_EQ(RaisedBy([&] { picture.LoadFromFile(Path("fax.xyz")); }),
            Raises<EInvalidGraphic>("Unknown picture file extension (.xyz)"));
}

TEST_F(OvxGraphicTest, TheFileDialogsFilterNamesTheFormat) {
  EXPECT_NE(GraphicFilter().find("|Velt OVX Format (*.ovx)|*.ovx"), std::string::npos) << GraphicFilter();
  EXPECT_EQ(GraphicFilter().rfind("All (", 0), 0u);
}

}  // namespace
