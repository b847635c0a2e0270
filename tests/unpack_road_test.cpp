// A printed fax converted as a user converts it: ovxprint prints a document to the fax printer
// of a temporary machine, the unpacker component turns C:\DEFAULT.OVX into one BMP and one TIFF
// file per page, and Pillow and libtiff's tiffinfo, reading those files, see the printed pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "unpacker/component/fax_unpacker.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// The width the TIFF of a page has: its content up to the last 16-pixel word holding black.
int ContentWidth(const PbmImage& page) {
  int right = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = page.width - 1; x > right; --x) {
      if (page.IsBlack(x, y)) right = x;
    }
  }
  return (right / 16 + 1) * 16;
}

class UnpackRoadTest : public ::testing::Test {
 protected:
  UnpackRoadTest() {
    PlaceFaxDriver(machine_);
    fs::create_directory(machine_.Host("C:\\PAGES"));
  }

  std::string HostFile(const std::string& name, const std::string& content) {
    fs::path path = machine_.Dir() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::string Pbm(const std::string& name, const PbmImage& image) {
    fs::path path = machine_.Dir() / name;
    WritePbmFile(path.string(), image);
    return path.string();
  }

  // No client runs: the fax stays in C:\DEFAULT.OVX.
  void Print(std::vector<std::string> args) {
    args.insert(args.begin(), {ProgramPath("ovxprint"), "--machine", machine_.Dir().string()});
    ASSERT_TRUE(NoClientReceived(RunProgram(args)));
  }

  // The main window's conversion: every page of the fax as PAGEn.bmp and PAGEn.tif.
  int ConvertFax() {
    TOrvFaxUnpacker unpacker(nullptr);
    unpacker.SetAutoScaleMode(asDoubleHeight);
    unpacker.SetInFileName("C:\\DEFAULT.OVX");
    int pages = unpacker.NumPages();
    for (int page = 1; page <= pages; ++page) {
      unpacker.SetOutFileName("C:\\PAGES\\PAGE" + std::to_string(page) + ".bmp");
      unpacker.UnpackPageToBmp(page);
      unpacker.SetOutFileName("C:\\PAGES\\PAGE" + std::to_string(page) + ".tif");
      unpacker.UnpackPageToTiff(page);
    }
    return pages;
  }

  // The page as the fax holds it, decoded by netpbm; standard-resolution pages twice as high.
  PbmImage FaxPage(const OvxPage& page) {
    PbmImage decoded = DecodeWithG3topbm(page, machine_.Dir());
    return (page.flags & pfFine) ? decoded : DoubleHeight(decoded);
  }

  void ExpectTiffOf(const PbmImage& page, const fs::path& file) {
    ProgramResult info = RunProgram({"/usr/bin/tiffinfo", file.string()});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    int width = ContentWidth(page);
    for (const std::string& line :
         {"Image Width: " + std::to_string(width) + " Image Length: " + std::to_string(page.height),
          std::string("Compression Scheme: PackBits"),
          std::string("Photometric Interpretation: min-is-white")}) {
      EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
    }
    PbmImage tiff = ReadWithPillow(file);
    EXPECT_EQ(tiff.width, width);
    EXPECT_TRUE(SamePixelsAs(WithWidth(tiff, kFaxLineWidth), page));
  }

  TempMachine machine_;
};

TEST_F(UnpackRoadTest, ThePrintedPagesComeBackAsBmpAndTiffPages) {
  PbmImage drawing = TextLikeImage(1728, 900, 21);
  for (int y = 0; y < 900; ++y) drawing.SetBlack(1727, y, true);  // up to the right edge
  PbmImage sign = BlankImage(300, 200);
  for (int y = 20; y < 120; ++y) sign.SetBlack(10, y, true);  // an F
  for (int x = 10; x < 70; ++x) sign.SetBlack(x, 20, true);
  const std::string letter =
      HostFile("letter.txt", "Dear reader,\n\nthis letter goes by fax.\n\fPage two.\n");
  const std::string drawing_file = Pbm("drawing.pbm", drawing);
  const std::string sign_file = Pbm("sign.pbm", sign);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int pages;
    uint16_t resolution;  // pfFine or 0
  } cases[] = {
      {"text and a drawing", {letter, drawing_file}, 3, pfFine},
      {"standard resolution", {"--standard", drawing_file, letter}, 3, 0},
      {"landscape", {"--landscape", sign_file}, 1, pfFine},
      {"landscape at standard resolution", {"--landscape", "--standard", letter}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Print(c.args);
    OvxFile fax = ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX")));
    ASSERT_TRUE(fax.valid);
    ASSERT_EQ(ConvertFax(), c.pages);
    ASSERT_EQ(fax.pages.size(), static_cast<size_t>(c.pages));
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      const OvxPage& fax_page = fax.pages[page - 1];
      EXPECT_EQ(fax_page.flags & pfFine, c.resolution);
      PbmImage expected = FaxPage(fax_page);
      std::string format;
      PbmImage bmp =
          ReadWithPillow(machine_.Host("C:\\PAGES\\PAGE" + std::to_string(page) + ".bmp"), &format);
      EXPECT_EQ(format, "BMP 0");
      EXPECT_TRUE(SamePixelsAs(bmp, expected));
      ExpectTiffOf(expected, machine_.Host("C:\\PAGES\\PAGE" + std::to_string(page) + ".tif"));
    }
  }
}

// The pixels are the ones the application drew, not only the ones the fax holds.
TEST_F(UnpackRoadTest, AnImageComesBackAsDrawn) {
  PbmImage drawing = RandomImage(1728, 300, 22);
  PbmImage sign = BlankImage(300, 200);
  for (int y = 20; y < 120; ++y) sign.SetBlack(10, y, true);
  for (int x = 10; x < 70; ++x) sign.SetBlack(x, 20, true);
  // A Letter page is 1734 x 2156 pixels at fine resolution; a landscape one reaches the fax turned.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    PbmImage expected;
  } cases[] = {
      {"portrait", {Pbm("drawing.pbm", drawing)}, OnPage(drawing, 1728, 2156)},
      {"landscape", {"--landscape", Pbm("sign.pbm", sign)}, TurnedCounterClockwise(OnPage(sign, 2156, 1734))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Print(c.args);
    ASSERT_EQ(ConvertFax(), 1);
    EXPECT_TRUE(SamePixelsAs(ReadWithPillow(machine_.Host("C:\\PAGES\\PAGE1.bmp")), c.expected));
    ExpectTiffOf(c.expected, machine_.Host("C:\\PAGES\\PAGE1.tif"));
  }
}

}  // namespace
