// The client's real window on an X server, used as a user uses it: mouse clicks on its buttons,
// the dialogs answered by typing, faxes printed from another process while it is open.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "ovx/ovx_format.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/virtual_display.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/desktop_fixture.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr const char* kTitle = "Kelvo传真服务器客户端 V2.5";
constexpr int kScreenWidth = 800, kScreenHeight = 600;
// Long enough that a fax printed from another process, also on a loaded machine, comes well
// before its end.
constexpr int kLongDocumentPages = 1200;

// Points inside the controls, in the client area.
constexpr int kFolderButton[] = {104, 26};
constexpr int kInstallButton[] = {176, 72};
constexpr int kBmpButton[] = {176, 120};
constexpr int kTifButton[] = {176, 168};

// True when the 12-pixel glyph cells of a line of CJK text are all drawn and all differ: a
// font without the characters draws the same empty box for each.
bool DistinctGlyphs(const RgbImage& image, int left, int top, int count, std::string* why) {
  std::set<std::string> cells;
  for (int cell = 0; cell < count; ++cell) {
    std::string pixels;
    bool ink = false;
    for (int y = top; y < top + 12; ++y) {
      for (int x = left + cell * 12; x < left + cell * 12 + 12; ++x) {
        bool dark = image.At(x, y)[0] < 128 && image.At(x, y)[1] < 128 && image.At(x, y)[2] < 128;
        ink = ink || dark;
        pixels += dark ? '#' : '.';
      }
    }
    if (!ink) *why = "glyph " + std::to_string(cell) + " is not drawn";
    if (!ink) return false;
    cells.insert(pixels);
  }
  *why = std::to_string(cells.size()) + " different glyphs of " + std::to_string(count);
  return static_cast<int>(cells.size()) == count;
}

class KelvofaxWindowTest : public DesktopTest {
 protected:
  KelvofaxWindowTest() : DesktopTest(kScreenWidth, kScreenHeight, "kf-window") {}
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(win::OpenMachine(machine_.string(), &error)) << error;
    fs::create_directories(Host("D:\\Fax"));
  }

  fs::path Host(const std::string& win_path) const { return win::ResolveWinPath(win_path).host; }

  ProgramResult Print(const PbmImage& page) const {
    fs::path file = dir_ / "page.pbm";
    WritePbmFile(file.string(), page);
    return RunProgram({ProgramPath("ovxprint"), "--machine", machine_.string(), file.string()});
  }

  // The fax the driver finished last, once its copy in the fax folder is the same.
  bool FaxInFolder() const {
    std::string fax = ReadFileBytes(Host("C:\\Default.ovx"));
    return !fax.empty() && ReadFileBytes(Host("D:\\Fax\\Default.ovx")) == fax;
  }

  // Presses the default button of the message box with this caption.
  void Confirm(const std::string& caption) {
    ASSERT_NE(display_.WaitForWindow(caption).id, 0u) << "no box " << caption;
    display_.Press("Return");
    EXPECT_TRUE(display_.WaitUntilGone(caption));
  }

  // Clicks a conversion button and answers its dialogs as a user types: a document of `pages`
  // pages in the program folder, pages named after `save_name`; returns once the first page
  // file is there.
  void StartConversion(const ScreenWindow& window, const int* button, int pages, const std::string& save_name,
                       const std::string& extension) {
    const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 300, 9), pfFine);
    WriteFileBytes(Host("C:\\KELVOFAX\\" + save_name + ".ovx"),
                   OvxFileBytes(std::vector<OvxTestPage>(pages, page)));
    display_.Click(window, button[0], button[1]);
    ASSERT_NE(display_.WaitForWindow("打开").id, 0u);
    display_.Type(save_name + ".ovx");
    display_.Press("Return");
    ASSERT_NE(display_.WaitForWindow("另存为").id, 0u);
    display_.Type(save_name);  // the dialog adds the extension
    display_.Press("Return");
    ASSERT_TRUE(
        WaitUntil([&] { return fs::exists(Host("C:\\KELVOFAX\\" + save_name + "1" + extension)); }, 20s));
  }
  void StartLongConversion(const ScreenWindow& window) {
    StartConversion(window, kTifButton, kLongDocumentPages, "scan", ".tif");
  }
  fs::path LastPage() const {
    return Host("C:\\KELVOFAX\\scan" + std::to_string(kLongDocumentPages) + ".tif");
  }
};

TEST_F(KelvofaxWindowTest, AUserInstallsPrintsConvertsAndChoosesTheFaxFolder) {
  auto client = StartKelvofax({});
  ScreenWindow window = display_.WaitForWindow(kTitle);
  ASSERT_NE(window.id, 0u) << "no main window";
  EXPECT_EQ(window.width, 361);
  EXPECT_EQ(window.height, 223);
  EXPECT_NEAR(window.x + window.width / 2, kScreenWidth / 2, 4);  // centred, below a title bar
  EXPECT_NEAR(window.y + window.height / 2, kScreenHeight / 2, 16);

  // The window manager gets the form's 32 x 32 icon.
  ProgramResult icon = RunProgram(
      {"/usr/bin/xprop", "-display", display_.Name(), "-id", std::to_string(window.id), "_NET_WM_ICON"});
  EXPECT_NE(icon.out.find("Icon (32 x 32)"), std::string::npos) << icon.out.substr(0, 80);

  // "传真文件目录" at Label1's place.
  RgbImage shot = display_.Capture(window);
  ASSERT_EQ(shot.width, 361);
  std::string why;
  EXPECT_TRUE(DistinctGlyphs(shot, 16, 20, 6, &why)) << why;

  // The folder browser, answered as a user types: into D, then D\Fax is the one.
  display_.Click(window, kFolderButton[0], kFolderButton[1]);
  ASSERT_NE(display_.WaitForWindow("选择传真文件存放目录").id, 0u);
  display_.Type("D/Fax");
  display_.Press("Return");
  display_.Press("Return");
  EXPECT_TRUE(display_.WaitUntilGone("选择传真文件存放目录"));

  display_.Click(window, kInstallButton[0], kInstallButton[1]);
  Confirm("信息");

  ProgramResult printed = Print(TextLikeImage(1728, 800, 5));
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(WaitUntil([&] { return FaxInFolder(); }, 20s)) << "the fax did not reach D:\\Fax";

  // The BMP button: one BMP file per page.
  StartConversion(window, kBmpButton, 3, "page", ".bmp");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(Host("C:\\KELVOFAX\\page3.bmp")); }, 20s));
  std::string description;
  PbmImage first = ReadWithPillow(Host("C:\\KELVOFAX\\page1.bmp"), &description);
  EXPECT_EQ(first.width, 1728) << description;
  EXPECT_EQ(first.height, 300) << description;

  // A long conversion; a fax printed meanwhile arrives before it ends.
  StartLongConversion(window);
  fs::remove(Host("D:\\Fax\\Default.ovx"));
  printed = Print(TextLikeImage(1728, 400, 6));
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(WaitUntil([&] { return FaxInFolder(); }, 20s)) << "the fax did not reach D:\\Fax";
  EXPECT_FALSE(fs::exists(LastPage())) << "the conversion ended before the fax arrived";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(LastPage()); }, 120s));

  // The close box writes the fax folder into the settings.
  display_.SendDeleteWindow(window);
  EXPECT_EQ(client->Wait(20), 0);
  EXPECT_EQ(ReadFileBytes(Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\Fax\r\n");
}

TEST_F(KelvofaxWindowTest, TheCloseBoxStopsALongConversionAndEndsTheProgram) {
  auto client = StartKelvofax({});
  ScreenWindow window = display_.WaitForWindow(kTitle);
  ASSERT_NE(window.id, 0u) << "no main window";
  StartLongConversion(window);
  display_.SendDeleteWindow(window);
  EXPECT_EQ(client->Wait(20), 0);
  EXPECT_FALSE(fs::exists(LastPage()));
}

TEST_F(KelvofaxWindowTest, EndingTheProgramEndsAnOpenDialog) {
  auto client = StartKelvofax({});
  ScreenWindow window = display_.WaitForWindow(kTitle);
  ASSERT_NE(window.id, 0u) << "no main window";
  display_.Click(window, kBmpButton[0], kBmpButton[1]);
  ASSERT_NE(display_.WaitForWindow("打开").id, 0u);
  client->Signal(SIGTERM);
  EXPECT_EQ(client->Wait(20), 0);
  EXPECT_EQ(ReadFileBytes(Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\\r\n");
}

}  // namespace
