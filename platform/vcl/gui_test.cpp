// The FLTK backend on a real X server (Xvfb), checked with the X utilities.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/util_window.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/virtual_display.h"

namespace {

using namespace test_support;

constexpr const char* kXprop = "/usr/bin/xprop";
constexpr UINT kMsgSetText = WM_USER + 1;

TEST(Gui, AFormIsARealWindowOfItsLayoutThatTheCloseBoxCloses) {
  if (!VirtualDisplayAvailable() || access(kXprop, X_OK) != 0)
    GTEST_SKIP() << "Xvfb or the X utilities are not installed";
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  TempMachine machine;
  BackgroundProgram form(
      {ProgramPath("vcl_test_form"), "--machine", machine.Dir().string()},
      {{"DISPLAY", display.Name()},
       {"LSAN_OPTIONS", "suppressions=" KF_SOURCE_DIR "/platform/vcl/toolkit_leaks.supp"}});
  ASSERT_EQ(form.ReadLine(), "created");

  ScreenWindow window = display.WaitForWindow("VCL 测试窗体");
  ASSERT_NE(window.id, 0u) << "no window with the form's caption";
  EXPECT_EQ(window.width, 300);  // the client area
  EXPECT_EQ(window.height, 120);
  EXPECT_EQ(window.x, 104);  // inside the frame at Left 100, Top 80
  EXPECT_EQ(window.y, 103);

  // Move and close, but neither maximise nor resize: no biMaximize.
  ProgramResult hints =
      RunProgram({kXprop, "-display", display.Name(), "-id", std::to_string(window.id), "_MOTIF_WM_HINTS"});
  EXPECT_NE(hints.out.find("= 0x3, 0x2c, 0x3a, 0x0, 0x0"), std::string::npos) << hints.out;

  // The GUI loop serves the platform's messages from other processes too.
  HWND hidden = FindWindowA(kUtilWindowClass, "vcl test form");
  ASSERT_NE(hidden, 0);
  EXPECT_EQ(SendMessageA(hidden, kMsgSetText, 0, 0), 42);

  display.SendDeleteWindow(window);
  EXPECT_EQ(form.ReadLine(), "closed sent");
  EXPECT_EQ(form.Wait(10), 0);
}

}  // namespace
