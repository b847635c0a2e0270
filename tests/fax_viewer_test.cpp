// The fax viewer's real window on an X server, used as a user uses it: keys and the mouse wheel,
// the pages on the screen compared with the fax's own pixels, a fax arriving while it is open.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ovx/ovx_format.h"
#include "platform/win/files/machine.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/virtual_display.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/desktop_fixture.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"
#include "viewer/page_view.h"
#include "viewer/viewer_window.h"
#include "viewer/zoom.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kBar = 16;  // FLTK's scroll bars
constexpr int kViewWidth = viewer::kViewerWidth,
              kViewHeight = viewer::kViewerHeight - viewer::kToolBarHeight - viewer::kStatusBarHeight;
constexpr int kSaveAsPdfButton[] = {640, 16};
constexpr int kStatusY = viewer::kViewerHeight - viewer::kStatusBarHeight + 3;  // above the status bar's text

// The three pages of the test fax: fine, standard (drawn with every row twice), fine.
const std::vector<PbmImage>& Pages() {
  static const std::vector<PbmImage> pages = {TextLikeImage(1728, 1400, 1), TextLikeImage(1728, 700, 2),
                                              TextLikeImage(1728, 1200, 3)};
  return pages;
}

std::string ThreePageFax() {
  return OvxFileBytes(
      {RecordPageOf(Pages()[0], pfFine), RecordPageOf(Pages()[1], 0), RecordPageOf(Pages()[2], pfFine)});
}

bool HasColor(const RgbImage& shot, int x, int y, unsigned rgb) {
  const uint8_t* pixel = shot.At(x, y);
  return pixel[0] == (rgb >> 16 & 0xFF) && pixel[1] == (rgb >> 8 & 0xFF) && pixel[2] == (rgb & 0xFF);
}

// The screen at the page's top left, at 100% and scrolled to the top, shows the page's own
// pixels, pure black and white, as far as the view reaches.
::testing::AssertionResult ShowsAtFullSize(const RgbImage& shot, const PbmImage& page) {
  const int left = viewer::kPageMargin, top = viewer::kToolBarHeight + viewer::kPageMargin;
  const int width = std::min(page.width, kViewWidth - kBar - left),
            height = std::min(page.height, kViewHeight - kBar - viewer::kPageMargin);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!HasColor(shot, left + x, top + y, page.IsBlack(x, y) ? 0x000000 : 0xFFFFFF)) {
        return ::testing::AssertionFailure() << "page pixel " << x << "," << y << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The page's part of a view without scroll bars: where it is not the grey ground.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

Rect PageRect(const RgbImage& shot) {
  int left = kViewWidth, top = kViewHeight, right = -1, bottom = -1;
  for (int y = 0; y < kViewHeight; ++y) {
    for (int x = 0; x < kViewWidth; ++x) {
      if (HasColor(shot, x, viewer::kToolBarHeight + y, viewer::kGroundRgb)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// The page's pixels scaled to `width` by netpbm (the shares of white they cover), as grey levels.
std::vector<uint8_t> ScaledByNetpbm(const PbmImage& page, int width, const fs::path& dir) {
  WritePbmFile((dir / "page.pbm").string(), page);
  ProgramResult scaled = RunProgram({"/bin/sh", "-c",
                                     "pamscale -linear -width " + std::to_string(width) + " '" +
                                         (dir / "page.pbm").string() + "' | pamtopnm | ppmtopgm"});
  std::istringstream in(scaled.out);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
  in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
  EXPECT_EQ(w, width);
  return grey;
}

// How far the drawn page is from the page scaled by netpbm, over the top of the view: the mean
// difference of their 8 x 8 blocks' grey levels, which two ways of sampling the same page share.
double MeanDifference(const RgbImage& shot, const std::vector<uint8_t>& scaled, int width) {
  constexpr int kBlock = 8;
  double sum = 0;
  int count = 0;
  const int rows =
      std::min(kViewHeight - kBar - viewer::kPageMargin, static_cast<int>(scaled.size()) / width);
  for (int top = 0; top + kBlock <= rows; top += kBlock) {
    for (int left = 0; left + kBlock <= width; left += kBlock) {
      int difference = 0;
      for (int y = top; y < top + kBlock; ++y) {
        for (int x = left; x < left + kBlock; ++x) {
          difference +=
              shot.At(viewer::kPageMargin + x, viewer::kToolBarHeight + viewer::kPageMargin + y)[0] -
              scaled[static_cast<size_t>(y) * width + x];
        }
      }
      sum += std::abs(difference) / double(kBlock * kBlock);
      ++count;
    }
  }
  return sum / count;
}

class FaxViewerTest : public DesktopTest {
 protected:
  FaxViewerTest() : DesktopTest(kScreenWidth, kScreenHeight, "kf-viewer") {}

  // The viewer on the display.
  std::unique_ptr<BackgroundProgram> StartViewer(std::vector<std::string> args) const {
    args.insert(args.begin(), "view");
    return StartKelvofax(args);
  }
  // The window, once it is there, with the page taking the keys.
  ScreenWindow WaitForViewer(const std::string& file) {
    ScreenWindow window = display_.WaitForWindow(file + " - " + viewer::kViewerTitle);
    if (window.id != 0) display_.Click(window, kViewWidth / 2, viewer::kToolBarHeight + kViewHeight / 2);
    return window;
  }
  // A screenshot once `shown` holds for it, within ten seconds.
  RgbImage WaitForScreen(const ScreenWindow& window, const std::function<bool(const RgbImage&)>& shown) {
    RgbImage shot;
    WaitUntil([&] { return shown(shot = display_.Capture(window)); }, 10s, 100ms);
    return shot;
  }
};

TEST_F(FaxViewerTest, AUserPagesZoomsAndTurnsAThreePageFax) {
  WriteFileBytes(dir_ / "fax.ovx", ThreePageFax());
  auto viewer = StartViewer({(dir_ / "fax.ovx").string()});
  ScreenWindow window = WaitForViewer("fax.ovx");
  ASSERT_NE(window.id, 0u) << "no viewer window";
  EXPECT_EQ(window.width, viewer::kViewerWidth);
  EXPECT_EQ(window.height, viewer::kViewerHeight);

  // It opens fitted to the width: page 1 at the window's scale, as netpbm scales it.
  const int fitted = kViewWidth - kBar - 2 * viewer::kPageMargin;
  RgbImage shot = WaitForScreen(window, [](const RgbImage& s) {
    return HasColor(s, 2, viewer::kToolBarHeight + 2, viewer::kGroundRgb);
  });
  EXPECT_LT(MeanDifference(shot, ScaledByNetpbm(Pages()[0], fitted, dir_), fitted), 8);
  EXPECT_GT(MeanDifference(shot, ScaledByNetpbm(Pages()[2], fitted, dir_), fitted), 20)
      << "any page would pass";

  display_.Type("1");
  display_.Press("Home");  // the page's top left
  EXPECT_TRUE(ShowsAtFullSize(
      WaitForScreen(window, [](const RgbImage& s) { return ShowsAtFullSize(s, Pages()[0]); }), Pages()[0]));
  display_.Press("Next");  // Page Down
  const PbmImage standard = DoubleHeight(Pages()[1]);
  EXPECT_TRUE(ShowsAtFullSize(
      WaitForScreen(window, [&](const RgbImage& s) { return ShowsAtFullSize(s, standard); }), standard));

  // The whole page at its true aspect, 1728 x 1400; then the zoom steps below, and back up with
  // the wheel; then turned a quarter.
  auto page_is = [](double scale, bool turned = false) {
    const long width = std::lround(1728 * scale), height = std::lround(1400 * scale);
    return [=](const RgbImage& s) {
      Rect page = PageRect(s);
      return std::abs(page.width - (turned ? height : width)) <= 1 &&
             std::abs(page.height - (turned ? width : height)) <= 1;
    };
  };
  const double fit = (kViewHeight - 2.0 * viewer::kPageMargin) / 1400;
  for (auto [keys, scale] : {std::pair{"f", fit}, {"-", 1.0 / 3}, {"-", 0.25}}) {
    display_.Type(keys);
    EXPECT_TRUE(page_is(scale)(WaitForScreen(window, page_is(scale)))) << keys << " for " << scale;
  }
  display_.Wheel(window, kViewWidth / 2, viewer::kToolBarHeight + kViewHeight / 2, 1, "Control_L");
  EXPECT_TRUE(page_is(1.0 / 3)(WaitForScreen(window, page_is(1.0 / 3))));
  display_.Type("r");
  EXPECT_TRUE(page_is(1.0 / 3, true)(WaitForScreen(window, page_is(1.0 / 3, true))));

  display_.Type("1");
  display_.Press("Next");
  EXPECT_TRUE(ShowsAtFullSize(
      WaitForScreen(window, [](const RgbImage& s) { return ShowsAtFullSize(s, Pages()[2]); }), Pages()[2]));

  // Save as PDF, the dialog answered with the name it offers: the fax beside itself.
  display_.Click(window, kSaveAsPdfButton[0], kSaveAsPdfButton[1]);
  ASSERT_NE(display_.WaitForWindow("Save as PDF").id, 0u);
  display_.Press("Return");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir_ / "fax.pdf"); }, 10s));
  ProgramResult info = RunProgram({"/usr/bin/pdfinfo", (dir_ / "fax.pdf").string()});
  EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;

  display_.SendDeleteWindow(window);
  EXPECT_EQ(viewer->Wait(10), 0);
}

TEST_F(FaxViewerTest, ACutFaxShowsWhatDecodedAndSaysWhatIsWrong) {
  const std::string whole = ThreePageFax();
  const size_t second = 64 + 16 + RecordPageOf(Pages()[0], pfFine).data.size() + 16;
  WriteFileBytes(dir_ / "cut.ovx", whole.substr(0, second + RecordPageOf(Pages()[1], 0).data.size() / 2));
  auto viewer = StartViewer({(dir_ / "cut.ovx").string()});
  ScreenWindow window = WaitForViewer("cut.ovx");
  ASSERT_NE(window.id, 0u) << "no viewer window";
  display_.Type("1");
  display_.Press("Home");
  RgbImage shot = WaitForScreen(window, [](const RgbImage& s) { return ShowsAtFullSize(s, Pages()[0]); });
  EXPECT_TRUE(ShowsAtFullSize(shot, Pages()[0]));
  EXPECT_FALSE(HasColor(shot, 4, kStatusY, viewer::kDamageRgb));

  // Page 2 is cut in its middle: its first half shows, and the status bar tells the damage.
  display_.Press("Next");
  const PbmImage top = OnPage(DoubleHeight(Pages()[1]), 1728, 400);
  shot =
      WaitForScreen(window, [&](const RgbImage& s) { return HasColor(s, 4, kStatusY, viewer::kDamageRgb); });
  EXPECT_TRUE(HasColor(shot, 4, kStatusY, viewer::kDamageRgb));
  EXPECT_TRUE(ShowsAtFullSize(shot, top));

  // Page 3 is not in the file at all.
  display_.Press("Next");
  shot = WaitForScreen(window, [&](const RgbImage& s) { return PageRect(s).width <= 0; });
  EXPECT_LE(PageRect(shot).width, 0) << "no page to draw";
  EXPECT_TRUE(HasColor(shot, 4, kStatusY, viewer::kDamageRgb));

  display_.SendDeleteWindow(window);
  EXPECT_EQ(viewer->Wait(10), 0);
}

// A viewer ended as a session ends its programs leaves nothing of the fax behind.
TEST_F(FaxViewerTest, AViewerEndedBySigtermLeavesNoFileBehind) {
  WriteFileBytes(dir_ / "fax.ovx", ThreePageFax());
  const fs::path temporary = dir_ / "tmp";
  fs::create_directory(temporary);
  auto viewer = StartKelvofax({"view", (dir_ / "fax.ovx").string()}, {{"TMPDIR", temporary.string()}});
  ASSERT_NE(WaitForViewer("fax.ovx").id, 0u) << "no viewer window";
  viewer->Signal(SIGTERM);
  viewer->Wait(10);
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(FaxViewerTest, WithoutAFileItFollowsTheFaxFolderAndOffersANewFax) {
  std::string error;
  ASSERT_TRUE(win::OpenMachine(machine_.string(), &error)) << error;
  ASSERT_EQ(RunProgram({ProgramPath("kelvofax"), "--machine", machine_.string(), "install"}).status, 0);
  fs::create_directories(machine_ / "D" / "Fax");
  std::ofstream(machine_ / "C" / "WINDOWS" / "kelvofax.ini") << "[config]\r\nFaxDir=D:\\Fax\r\n";
  BackgroundProgram client({ProgramPath("kelvofax"), "--machine", machine_.string(), "--headless"});
  ASSERT_TRUE(WaitUntilClientListens());
  const fs::path fax = machine_ / "D" / "Fax" / "Default.ovx";
  // Prints a page and waits for its fax in the fax folder.
  auto print = [&](const PbmImage& page) {
    const std::string before = ReadFileBytes(fax);
    WritePbmFile((dir_ / "page.pbm").string(), page);
    ProgramResult printed =
        RunProgram({ProgramPath("ovxprint"), "--machine", machine_.string(), (dir_ / "page.pbm").string()});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_TRUE(WaitUntil([&] { return !ReadFileBytes(fax).empty() && ReadFileBytes(fax) != before; }, 20s));
  };
  const PbmImage first = TextLikeImage(1728, 900, 7), second = TextLikeImage(1728, 900, 8);
  print(first);

  auto viewer = StartViewer({});
  ScreenWindow window = WaitForViewer("Default.ovx");
  ASSERT_NE(window.id, 0u) << "no viewer window";
  display_.Type("1");
  display_.Press("Home");
  EXPECT_TRUE(ShowsAtFullSize(
      WaitForScreen(window, [&](const RgbImage& s) { return ShowsAtFullSize(s, first); }), first));

  // A fax printed meanwhile is offered in the status bar; the page shown stays until asked.
  const int offer_x = viewer::kViewerWidth - viewer::kOfferWidth + 4;
  print(second);
  RgbImage shot = WaitForScreen(
      window, [&](const RgbImage& s) { return HasColor(s, offer_x, kStatusY, viewer::kOfferRgb); });
  EXPECT_TRUE(HasColor(shot, offer_x, kStatusY, viewer::kOfferRgb)) << "no offer of the new fax";
  EXPECT_TRUE(ShowsAtFullSize(shot, first));
  display_.Press("F5");
  shot = WaitForScreen(window, [&](const RgbImage& s) { return ShowsAtFullSize(s, second); });
  EXPECT_TRUE(ShowsAtFullSize(shot, second));
  EXPECT_FALSE(HasColor(shot, offer_x, kStatusY, viewer::kOfferRgb));

  // So is a fax that kelvofax receive brought from the fax server into the fax folder.
  const PbmImage received = TextLikeImage(1728, 900, 9);
  WriteFileBytes(machine_ / "D" / "Fax" / "fax000000001.ovx", OvxFileBytes({RecordPageOf(received, pfFine)}));
  shot = WaitForScreen(window,
                       [&](const RgbImage& s) { return HasColor(s, offer_x, kStatusY, viewer::kOfferRgb); });
  EXPECT_TRUE(HasColor(shot, offer_x, kStatusY, viewer::kOfferRgb)) << "no offer of the received fax";
  display_.Press("F5");
  shot = WaitForScreen(window, [&](const RgbImage& s) { return ShowsAtFullSize(s, received); });
  EXPECT_TRUE(ShowsAtFullSize(shot, received));

  display_.SendDeleteWindow(window);
  EXPECT_EQ(viewer->Wait(10), 0);
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(20), 0);
}

TEST(FaxViewerProgram, WithoutADisplayItSaysSoInOneLine) {
  TempMachine machine;
  ProgramResult result =
      RunProgram({ProgramPath("kelvofax"), "--machine", machine.Dir().string(), "view"}, {{"DISPLAY", ""}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "kelvofax: the viewer needs a display to open (DISPLAY)\n");
}

}  // namespace
