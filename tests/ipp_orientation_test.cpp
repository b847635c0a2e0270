// orientation-requested as IPP defines it: landscape (4) turns a text's pages a quarter
// counter-clockwise on the fax page, reverse landscape (5) a quarter clockwise, reverse portrait
// (6) upside down; a PDF keeps its own orientation whatever is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

struct Box {
  int left, top, right, bottom;
};

Box BlackBoxOf(const PbmImage& page) {
  Box box{page.width, page.height, -1, -1};
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!page.IsBlack(x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), y};
    }
  }
  return box;
}

std::string Describe(const PbmImage& page) {
  const Box box = BlackBoxOf(page);
  return std::to_string(page.width) + "x" + std::to_string(page.height) + " black " +
         std::to_string(box.left) + "," + std::to_string(box.top) + " to " + std::to_string(box.right) + "," +
         std::to_string(box.bottom);
}

// Whether `turned` shows `page` upside down: the page is rendered a few dots wider and longer
// than the fax keeps, so the turned content lies up to those dots further right and lower.
bool UpsideDown(const PbmImage& turned, const PbmImage& page) {
  const Box a = BlackBoxOf(turned), b = BlackBoxOf(page);
  const auto near = [](int at, int mirrored) { return at >= mirrored && at - mirrored <= 8; };
  return near(a.left, page.width - 1 - b.right) && near(a.right, page.width - 1 - b.left) &&
         near(a.top, page.height - 1 - b.bottom) && near(a.bottom, page.height - 1 - b.top);
}

class IppOrientationTest : public ::testing::Test {
 protected:
  // The first page of the fax of a file printed at an orientation.
  PbmImage FirstPage(const fs::path& file, int orientation) const {
    const int job = printer_.Print(file, {"orientation-requested=" + std::to_string(orientation)});
    EXPECT_EQ(printer_.WaitForJob(job).state, "completed");
    return DecodeWithG3topbm(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).pages.at(0),
                             machine_.Dir());
  }

  FaxMachine machine_;
  PrintDocuments documents_{machine_.Dir()};
  PrinterApplication printer_{machine_.Dir()};
};

TEST_F(IppOrientationTest, EachValueTurnsTheContentAsIppDefinesIt) {
  auto client = StartHeadlessClient(machine_);
  const fs::path text = documents_.Text("The first line of the letter.\n");
  const PbmImage portrait = FirstPage(text, 3);
  const PbmImage landscape = FirstPage(text, 4);
  const PbmImage reverse_portrait = FirstPage(text, 6), reverse_landscape = FirstPage(text, 5);
  EXPECT_TRUE(UpsideDown(reverse_portrait, portrait))
      << Describe(reverse_portrait) << " " << Describe(portrait);
  EXPECT_TRUE(UpsideDown(reverse_landscape, landscape))
      << Describe(reverse_landscape) << " " << Describe(landscape);
  // Landscape: the line runs up the page's left edge, from its bottom.
  bool black_low_left = false, black_high_right = false;
  for (int y = landscape.height * 3 / 4; y < landscape.height; ++y) {
    for (int x = 0; x < landscape.width / 4; ++x) black_low_left |= landscape.IsBlack(x, y);
  }
  for (int y = 0; y < landscape.height / 2; ++y) {
    for (int x = landscape.width / 2; x < landscape.width; ++x) black_high_right |= landscape.IsBlack(x, y);
  }
  EXPECT_TRUE(black_low_left);
  EXPECT_FALSE(black_high_right);

  const fs::path pdf = documents_.Pdf();
  const PbmImage upright = FirstPage(pdf, 3);
  std::string where;
  for (int orientation : {4, 5, 6}) {
    EXPECT_TRUE(SamePixels(FirstPage(pdf, orientation), upright, &where)) << orientation << " " << where;
  }
}

}  // namespace
