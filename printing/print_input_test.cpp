#include "printing/print_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/pbm_files.h"

namespace printing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// This is 1728 / 204 = 8.47 inches wide and 2156 / 196 = 11 inches high.
const PageGeometry kLetterFine{1728, 2156, 204, 196};

// Keeps what it is handed; refuses or cancels from a given page on.
class RecordingSink : public PageSink {
 public:
  bool Take(const PrintPage& page, std::string* error) override {
    sizes.emplace_back(page.image.width, page.image.height);
    made_for_device = page.madeForDevice;
    last = page.image;
    if (static_cast<int>(sizes.size()) == refuse_at) {
      *error = "no room";
      return false;
    }
    return true;
  }
  void Warn(const std::string& line) override { warnings.push_back(line); }
  bool Cancelled() override { return static_cast<int>(sizes.size()) >= cancel_at; }

  std::vector<std::pair<int, int>> sizes;
  std::vector<std::string> warnings;
  PbmImage last;
  bool made_for_device = false;
  // No page count equals -1, so by default nothing is refused; likewise the default of cancel_at
  // lies far beyond what these tests produce.
  int refuse_at = -1;
  int cancel_at = 1 << 30;
};

class PrintInputTest : public ::testing::Test {
 protected:
  ~PrintInputTest() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  bool Render(const std::string& path, InputKind kind, RecordingSink* sink, std::string* error,
              std::chrono::milliseconds timeout = 1min) {
    RenderOptions options;
    options.timeout = timeout;
    return RenderInput(path, kind, kLetterFine, options, *sink, error);
  }

  fs::path dir_ = test_support::MakeTempDir("print-input");
};

TEST_F(PrintInputTest, TheKindComesFromTheFirstBytes) {
  const struct {
    std::string bytes;
    InputKind kind;
  } cases[] = {
      {"P4 8 1\n\x01", InputKind::kPbm},
      {"P1 1 1 0", InputKind::kPbm},
      {"%PDF-1.7\n", InputKind::kPdf},
      {"%!PS-Adobe-3.0\n", InputKind::kPostScript},
      {"Dear reader,\n\tbye\f", InputKind::kText},
      // Only the start is looked at: what comes later does not make a letter binary.
      {std::string(8192, 'a') + '\x01', InputKind::kText},
  };
  for (const auto& c : cases) {
    InputKind kind{};
    std::string error;
    EXPECT_TRUE(DetectInput(File("input", c.bytes), &kind, &error)) << error;
    EXPECT_EQ(kind, c.kind) << c.bytes.substr(0, 20);
  }
}

TEST_F(PrintInputTest, WhatCannotBePrintedIsNamedWithTheReason) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = File("locked", "text");
  chmod(locked.c_str(), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {File("empty", ""), "the file is empty"},
      {File("binary", std::string("text\0more", 9)), "not a PDF, PostScript, PBM, JPEG, PNG or text file"},
      {(dir_ / "missing").string(), "no such file"},
      {(dir_ / "missing" / "deeper").string(), "no such file"},
      {dir_.string(), "a directory, not a file"},
      {fifo, "a pipe, not a file"},
      {"/dev/zero", "a device, not a file"},
  };
  for (const auto& c : cases) {
    InputKind kind{};
    std::string error;
    EXPECT_FALSE(DetectInput(c.path, &kind, &error));
    EXPECT_EQ(error, c.path + ": " + c.reason);
  }
  if (geteuid() != 0) {  // root reads it all the same
    InputKind kind{};
    std::string error;
    EXPECT_FALSE(DetectInput(locked, &kind, &error));
    EXPECT_EQ(error, locked + ": not allowed to read it");
  }
}

TEST_F(PrintInputTest, GhostscriptsPagesArriveWhileItIsStillRendering) {
  // Two pages, then a loop that never ends: the pages come all the same, then the time is up.
  const std::string endless = File("endless.ps", "%!PS\nshowpage\nshowpage\n{} loop\n");
  RecordingSink sink;
  std::string error;
  // The program never ends by itself, so the 1500 ms limit must end it, and the message gives that
  // limit as 1.5 seconds.
  EXPECT_FALSE(Render(endless, InputKind::kPostScript, &sink, &error, 1500ms));
  EXPECT_EQ(error, endless + ": Ghostscript did not finish in 1.5 seconds");
  // Both pages must have reached the sink although the run as a whole failed.
  EXPECT_EQ(sink.sizes, (std::vector<std::pair<int, int>>(2, {1728, 2156})));
  EXPECT_TRUE(sink.made_for_device);
}

TEST_F(PrintInputTest, ASinkThatStopsStopsGhostscript) {
  const std::string endless = File("endless.ps", "%!PS\n{showpage} loop\n");
  RecordingSink refusing;
  // Pages would come forever, so Render can return only if the refusal of the third also ends
  // Ghostscript.
  refusing.refuse_at = 3;
  std::string error;
  EXPECT_FALSE(Render(endless, InputKind::kPostScript, &refusing, &error));
  // The sink's reason arrives without the file's path.
  EXPECT_EQ(error, "no room");
  EXPECT_EQ(refusing.sizes.size(), 3u);

  // After one page this program prints nothing more, so the cancellation has to be noticed while
  // waiting for output.
  const std::string stuck = File("stuck.ps", "%!PS\nshowpage\n{} loop\n");
  RecordingSink cancelling;
  cancelling.cancel_at = 1;
  EXPECT_FALSE(Render(stuck, InputKind::kPostScript, &cancelling, &error));
  EXPECT_EQ(error, "printing cancelled");
}

TEST_F(PrintInputTest, TextBecomesPagesOfSixtyLines) {
  std::string text;
  // At sixty lines a page, 130 lines fill two pages and leave ten lines for a third.
  for (int line = 0; line < 130; ++line) text += "line " + std::to_string(line) + "\n";
  RecordingSink sink;
  std::string error;
  ASSERT_TRUE(Render(File("letter.txt", text), InputKind::kText, &sink, &error)) << error;
  EXPECT_EQ(sink.sizes.size(), 3u);
  EXPECT_TRUE(sink.warnings.empty());
}

// Swatches of grey and colour, 60 points square and 68 apart, under a line of black text on a
// Letter page.
constexpr char kSwatches[] = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 24 scalefont setfont 72 720 moveto (Black text stays crisp) show
/swatch { 68 mul 36 add exch 60 60 rectfill } def
/colours [[1 0 0] [1 1 0] [1 0 1] [0 1 0] [0 0 1] [0 1 1] [0.2 0.2 0.6] [0.8 0.8 0.8]] def
0 1 7 { /i exch def colours i get aload pop setrgbcolor 400 i swatch } for
/greys [1 0.875 0.75 0.625 0.5 0.375 0.25 0.125] def
0 1 7 { /i exch def greys i get setgray 250 i swatch } for
showpage
)";

// The share of black dots in the middle half of a square.
double BlackShare(const PbmImage& page, int left, int top, int width, int height) {
  int black = 0, all = 0;
  for (int y = top + height / 4; y < top + height * 3 / 4; ++y) {
    for (int x = left + width / 4; x < left + width * 3 / 4; ++x, ++all) black += page.IsBlack(x, y);
  }
  return static_cast<double>(black) / all;
}

TEST_F(PrintInputTest, GreyAndColourAreDiffusedByLuminanceAndBlackStaysExact) {
  const std::string ps = File("swatches.ps", kSwatches), pdf = (dir_ / "swatches.pdf").string();
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE ";
  ASSERT_EQ(test_support::RunCommand(gs + "-sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps), 0);
  ASSERT_EQ(test_support::RunCommand(gs +
                                     "-dFIXEDMEDIA -dPDFFitPage -r204x196 -g1728x2156 -sDEVICE=pbmraw "
                                     "-sOutputFile=" +
                                     (dir_ / "halftone.pbm").string() + " " + pdf),
            0);
  std::vector<PbmImage> halftone;
  std::string error;
  ASSERT_TRUE(test_support::ReadPbmFile((dir_ / "halftone.pbm").string(), &halftone, &error)) << error;
  RecordingSink sink;
  ASSERT_TRUE(Render(pdf, InputKind::kPdf, &sink, &error)) << error;
  const PbmImage& page = sink.last;
  ASSERT_EQ(page.width, 1728);

  // The text's rows: Ghostscript's black, all of it and nothing else.
  ASSERT_EQ(halftone.at(0).bits.size(), page.bits.size());
  const auto text_end = page.bits.begin() + page.RowBytes() * 400;
  EXPECT_NE(std::count(page.bits.begin(), text_end, 0), text_end - page.bits.begin());
  EXPECT_TRUE(std::equal(page.bits.begin(), text_end, halftone[0].bits.begin()));
  // Each swatch its luminance's share of black; a point is 1728 / 612 dots across and 2156 / 792
  // lines down.
  const double dots = 1728 / 612.0, lines = 2156 / 792.0;
  const struct {
    double red, green, blue;
    int bottom;
  } swatches[] = {
      {1, 0, 0, 400},    {1, 1, 0, 400},          {1, 0, 1, 400},       {0, 1, 0, 400},
      {0, 0, 1, 400},    {0, 1, 1, 400},          {0.2, 0.2, 0.6, 400}, {0.8, 0.8, 0.8, 400},
      {1, 1, 1, 250},    {.875, .875, .875, 250}, {.75, .75, .75, 250}, {.625, .625, .625, 250},
      {.5, .5, .5, 250}, {.375, .375, .375, 250}, {.25, .25, .25, 250}, {.125, .125, .125, 250},
  };
  for (int i = 0; i < 16; ++i) {
    const auto& swatch = swatches[i];
    SCOPED_TRACE(i);
    const double luminance = 0.299 * swatch.red + 0.587 * swatch.green + 0.114 * swatch.blue;
    const double share = BlackShare(page, static_cast<int>((36 + 68 * (i % 8)) * dots),
                                    static_cast<int>((792 - swatch.bottom - 60) * lines),
                                    static_cast<int>(60 * dots), static_cast<int>(60 * lines));
    EXPECT_NEAR(share, 1 - luminance, 0.03);
  }
}

TEST_F(PrintInputTest, PbmImagesAreCutToWhatAStandardPageShows) {
  // At 98 lines an inch a PBM row is half a line: twice the page's lines fit.
  const PageGeometry standard{1728, 1078, 204, 98};
  // Rows of 16 pixels take two bytes. The limit is 1078 x 2 = 2156 rows: the first image just fits
  // and the second is one row too tall, so only that one brings a warning.
  const std::string pbm = File("tall.pbm", "P4 16 2156\n" + std::string(2 * 2156, '\0') + "P4 16 2157\n" +
                                               std::string(2 * 2157, '\0'));
  RecordingSink sink;
  std::string error;
  ASSERT_TRUE(RenderInput(pbm, InputKind::kPbm, standard, {}, sink, &error)) << error;
  EXPECT_EQ(sink.sizes, (std::vector<std::pair<int, int>>{{16, 2156}, {16, 2156}}));
  EXPECT_EQ(sink.warnings,
            std::vector<std::string>{pbm + ": image 2 is larger than the page and is cut to it"});
  EXPECT_FALSE(sink.made_for_device);
}

}  // namespace

}  // namespace printing
