#include "printing/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/print_documents.h"

namespace {

namespace fs = std::filesystem;
using test_support::ColourChartSwatches;

class ImageFileTest : public ::testing::Test {
 protected:
  ~ImageFileTest() override { fs::remove_all(dir_); }

  bool Read(const fs::path& file, GreyImage* image, std::string* error) const {
    return file.extension() == ".png" ? ReadPngFile(file.string(), image, error)
                                      : ReadJpegFile(file.string(), image, error);
  }
  // The first half of a file.
  fs::path Cut(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path cut = dir_ / ("cut" + file.extension().string());
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return cut;
  }

  fs::path dir_ = test_support::MakeTempDir("image-file");
  test_support::PrintDocuments documents_{dir_};
};

// Every colour becomes its luminance: the swatches keep their order from dark to light (blue,
// red, magenta, green, cyan, yellow), none is black or white, the greys stay as they were.
TEST_F(ImageFileTest, ColoursBecomeTheirLuminance) {
  for (const char* extension : {"png", "jpg"}) {
    SCOPED_TRACE(extension);
    GreyImage image;
    std::string error;
    ASSERT_TRUE(Read(documents_.ColourChart(extension), &image, &error)) << error;
    ASSERT_EQ(image.width, 100 * static_cast<int>(ColourChartSwatches().size()));
    ASSERT_EQ(image.height, 300);
    std::map<std::string, int> shade;
    for (size_t i = 0; i < ColourChartSwatches().size(); ++i) {
      shade[ColourChartSwatches()[i].name] = image.At(100 * static_cast<int>(i) + 50, 150);
    }
    const char* dark_to_light[] = {"blue", "red", "magenta", "green", "cyan", "yellow"};
    for (size_t i = 0; i + 1 < std::size(dark_to_light); ++i) {
      EXPECT_LT(shade[dark_to_light[i]], shade[dark_to_light[i + 1]]) << dark_to_light[i];
    }
    EXPECT_GT(shade["blue"], 10);
    EXPECT_LT(shade["yellow"], 250);
    EXPECT_NEAR(shade["grey"], 128, 3);
    EXPECT_NEAR(shade["light grey"], 200, 3);
  }
}

TEST_F(ImageFileTest, ACutOrFalsePictureIsAnError) {
  for (const char* extension : {"png", "jpg"}) {
    SCOPED_TRACE(extension);
    GreyImage image;
    std::string error;
    EXPECT_FALSE(Read(Cut(documents_.ColourChart(extension)), &image, &error));
    EXPECT_EQ(
        error.rfind(
            extension == std::string("png") ? "the PNG cannot be read: " : "the JPEG cannot be read: ", 0),
        0u)
        << error;
  }
  GreyImage image;
  std::string error;
  EXPECT_FALSE(ReadJpegFile((dir_ / "missing.jpg").string(), &image, &error));
  EXPECT_EQ(error, "cannot be read");
}

// A header that claims 50000 x 50000 pixels is refused before anything is allocated for them.
TEST_F(ImageFileTest, APictureLargerThanTheBoundIsRefused) {
  const fs::path huge = dir_ / "huge.png";
  const test_support::ProgramResult made = test_support::RunProgram(
      {"/usr/bin/python3", "-c",
       "import struct, sys, zlib\n"
       "def chunk(kind, data):\n"
       "    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))\n"
       "ihdr = struct.pack('>IIBBBBB', 50000, 50000, 8, 0, 0, 0, 0)\n"
       "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(64))) + chunk(b'IEND', b''))\n"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::ofstream(huge, std::ios::binary) << made.out;
  GreyImage image;
  std::string error;
  EXPECT_FALSE(ReadPngFile(huge.string(), &image, &error));
  EXPECT_EQ(error, "the picture is too large (50000 x 50000 pixels)");
  EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
