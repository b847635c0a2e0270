#include "ipp/raster_file.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;

struct Pages : PageSink {
  bool Take(const PrintPage& page, std::string*) override {
    taken.push_back(page.image);
    return true;
  }
  void Warn(const std::string&) override {}
  std::vector<PbmImage> taken;
};

double BlackShare(const PbmImage& page, int from_row, int to_row) {
  long black = 0;
  for (int y = from_row; y < to_row; ++y)
    for (int x = 0; x < page.width; ++x) black += page.IsBlack(x, y);
  return static_cast<double>(black) / (static_cast<double>(to_row - from_row) * page.width);
}

// A Letter page of CUPS' writer whose top half is the given pixel and whose bottom half is white.
fs::path WritePage(const fs::path& dir, const char* type, unsigned y_dpi, const std::vector<uint8_t>& pixel,
                   const std::vector<uint8_t>& white) {
  const fs::path file = dir / (std::string(type) + ".pwg");
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
  cups_page_header2_t header;
  cupsRasterInitPWGHeader(&header, pwgMediaForPWG("na_letter_8.5x11in"), type, 204, static_cast<int>(y_dpi),
                          "one-sided", nullptr);
  cupsRasterWriteHeader2(raster, &header);
  std::vector<uint8_t> line(header.cupsBytesPerLine);
  for (unsigned y = 0; y < header.cupsHeight; ++y) {
    const std::vector<uint8_t>& fill = y < header.cupsHeight / 2 ? pixel : white;
    for (size_t i = 0; i < line.size(); ++i) line[i] = fill[i % fill.size()];
    cupsRasterWritePixels(raster, line.data(), header.cupsBytesPerLine);
  }
  cupsRasterClose(raster);
  close(fd);
  return file;
}

// Each kind of page becomes the fine fax page: its lines scaled to 196 an inch, its shades made
// black and white by their luminance, cut to the fax line's 1728 dots.
TEST(RasterFileTest, PagesAreScaledToTheDevicesLinesAndShadesBecomeBlackAndWhite) {
  const fs::path dir = test_support::MakeTempDir("raster_file_test");
  const struct {
    const char* type;
    unsigned y_dpi;
    std::vector<uint8_t> pixel, white;
    double share;  // of black in the top half
  } cases[] = {
      {"black_1", 98, {0xFF}, {0x00}, 1.0},
      {"black_1", 196, {0xFF}, {0x00}, 1.0},
      {"sgray_8", 196, {128}, {255}, 0.5},
      {"srgb_8", 98, {255, 0, 0}, {255, 255, 255}, 0.7},  // red: 30% luminance
  };
  const PageGeometry fine{1728, 2156, 204, 196};
  for (const auto& c : cases) {
    Pages pages;
    std::string error;
    ASSERT_TRUE(RenderRasterFile(WritePage(dir, c.type, c.y_dpi, c.pixel, c.white), fine, pages, &error))
        << c.type << ": " << error;
    ASSERT_EQ(pages.taken.size(), 1u);
    const PbmImage& page = pages.taken[0];
    EXPECT_EQ(page.width, 1728);
    EXPECT_EQ(page.height, 2156);
    EXPECT_NEAR(BlackShare(page, 0, 1076), c.share, 0.03) << c.type << " at " << c.y_dpi;
    EXPECT_EQ(BlackShare(page, 1080, 2156), 0.0) << c.type << " at " << c.y_dpi;
  }
  fs::remove_all(dir);
}

}  // namespace
