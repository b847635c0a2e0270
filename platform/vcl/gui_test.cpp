// The FLTK backend on a real X server (Xvfb), checked with the X utilities.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/vcl/util_window.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_machine.h"

// Last: its macros (None, Bool ...) would break the headers above.
#include <X11/Xlib.h>

namespace {

using test_support::BackgroundProgram;
using test_support::ProgramPath;
using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TempMachine;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr UINT kMsgSetText = WM_USER + 1;

// A private X server for one test, on the display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() : server_({kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}) {
    std::string number = server_.ReadLine();
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    server_.Signal(SIGTERM);  // it removes its socket and lock file on the way out
    server_.Wait(10);
  }

  const std::string& Name() const { return name_; }

 private:
  BackgroundProgram server_;
  std::string name_;
};

// The form's window as xwininfo finds it by its caption; waits for it to be mapped.
std::string FindWindowInfo(const std::string& display, const std::string& caption) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    ProgramResult info = RunProgram({kXwininfo, "-display", display, "-name", caption});
    if (info.status == 0 && info.out.find("IsViewable") != std::string::npos) return info.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// The text after "NAME: " in xwininfo's report, up to the end of its line.
std::string Field(const std::string& info, const std::string& name) {
  size_t at = info.find(name + ": ");
  if (at == std::string::npos) return "";
  at = info.find_first_not_of(' ', at + name.size() + 2);
  return info.substr(at, info.find('\n', at) - at);
}

// What the window manager's close box sends.
void SendDeleteWindow(const std::string& display_name, Window window) {
  Display* display = XOpenDisplay(display_name.c_str());
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);
}

TEST(Gui, AFormIsARealWindowOfItsLayoutThatTheCloseBoxCloses) {
  if (access(kXvfb, X_OK) != 0 || access(kXwininfo, X_OK) != 0 || access(kXprop, X_OK) != 0) {
    GTEST_SKIP() << "Xvfb or the X utilities are not installed";
  }
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  TempMachine machine;
  BackgroundProgram form({ProgramPath("vcl_test_form"), "--machine", machine.Dir().string()},
                         {{"DISPLAY", display.Name()},
                          {"LSAN_OPTIONS", "suppressions=" KF_SOURCE_DIR "/platform/vcl/toolkit_leaks.supp"}});
  ASSERT_EQ(form.ReadLine(), "created");

  std::string info = FindWindowInfo(display.Name(), "VCL 测试窗体");
  ASSERT_FALSE(info.empty()) << "no window with the form's caption";
  EXPECT_EQ(Field(info, "Width"), "300");  // the client area
  EXPECT_EQ(Field(info, "Height"), "120");
  EXPECT_EQ(Field(info, "Absolute upper-left X"), "104");  // inside the frame at Left 100, Top 80
  EXPECT_EQ(Field(info, "Absolute upper-left Y"), "103");
  std::string id = Field(info, "xwininfo: Window id");
  id = id.substr(0, id.find(' '));
  Window window = std::stoul(id, nullptr, 16);

  // Move and close, but neither maximise nor resize: no biMaximize.
  ProgramResult hints = RunProgram({kXprop, "-display", display.Name(), "-id", id, "_MOTIF_WM_HINTS"});
  EXPECT_NE(hints.out.find("= 0x3, 0x2c, 0x3a, 0x0, 0x0"), std::string::npos) << hints.out;

  // The GUI loop serves the platform's messages from other processes too.
  HWND hidden = FindWindowA(kUtilWindowClass, "vcl test form");
  ASSERT_NE(hidden, 0);
  EXPECT_EQ(SendMessageA(hidden, kMsgSetText, 0, 0), 42);

  SendDeleteWindow(display.Name(), window);
  EXPECT_EQ(form.ReadLine(), "closed sent");
  EXPECT_EQ(form.Wait(10), 0);
}

}  // namespace
