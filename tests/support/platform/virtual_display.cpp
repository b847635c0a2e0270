#include "tests/support/platform/virtual_display.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/platform/wait_until.h"

// Last: their macros (None, Bool ...) would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace test_support {

namespace {

using namespace std::chrono_literals;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";
constexpr const char* kXwd = "/usr/bin/xwd";
constexpr const char* kXwdtopnm = "/usr/bin/xwdtopnm";

// The text after "NAME: " in xwininfo's report, up to the end of its line.
std::string Field(const std::string& info, const std::string& name) {
  size_t at = info.find(name + ": ");
  if (at == std::string::npos) return "";
  at = info.find_first_not_of(' ', at + name.size() + 2);
  return info.substr(at, info.find('\n', at) - at);
}

std::string MappedWindowInfo(const std::string& display, const std::string& caption) {
  ProgramResult info = RunProgram({kXwininfo, "-display", display, "-name", caption});
  return info.status == 0 && info.out.find("IsViewable") != std::string::npos ? info.out : "";
}

// One connection per action: each ends with everything sent and handled by the server.
class Connection {
 public:
  explicit Connection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (!display_) return;
    XSync(display_, False);
    XCloseDisplay(display_);
  }
  Display* operator*() const { return display_; }
  bool Connected() const { return display_ != nullptr; }

 private:
  Display* display_;
};

void Key(Display* display, KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return;
  bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
  KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(display, shift, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  if (shifted) XTestFakeKeyEvent(display, shift, False, 0);
  XSync(display, False);
  std::this_thread::sleep_for(15ms);  // a typist's pace: the receiver reacts to every key
}

RgbImage ParsePpm(const std::string& data) {
  RgbImage image;
  std::istringstream in(data);
  std::string magic;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  in.get();
  if (magic != "P6" || max != 255 || image.width <= 0 || image.height <= 0) return {};
  size_t size = static_cast<size_t>(image.width) * image.height * 3;
  size_t at = static_cast<size_t>(in.tellg());
  if (data.size() < at + size) return {};
  image.rgb.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + size));
  return image;
}

}  // namespace

bool VirtualDisplayAvailable() {
  for (const char* tool : {kXvfb, kXwininfo, kXwd, kXwdtopnm}) {
    if (access(tool, X_OK) != 0) return false;
  }
  return true;
}

// Display numbers are drawn at random from a wide range rather than taken lowest-free: a server
// of another test that is still shutting down has given up its lock file but may still hold its
// socket, and a client would reach the dying server. The server is ours once a client gets in.
// It never resets: by default it does so each time its last client leaves, and a client that
// comes in meanwhile (the program under test while the test's own tools come and go) is refused.
VirtualDisplay::VirtualDisplay(int width, int height) {
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 10 && name_.empty(); ++attempt) {
    const std::string number = std::to_string(std::uniform_int_distribution(100, 30000)(random));
    server_ = std::make_unique<BackgroundProgram>(std::vector<std::string>{
        kXvfb, ":" + number, "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
        std::to_string(width) + "x" + std::to_string(height) + "x24"});
    if (server_->ReadLine() == number && Connection(":" + number).Connected()) name_ = ":" + number;
  }
}

VirtualDisplay::~VirtualDisplay() {
  server_->Signal(SIGTERM);  // it removes its socket and lock file on the way out
  server_->Wait(10);
}

ScreenWindow VirtualDisplay::WaitForWindow(const std::string& caption) const {
  std::string info;
  auto mapped = [&] {
    info = MappedWindowInfo(name_, caption);
    return !info.empty();
  };
  if (!WaitUntil(mapped, 10s, 50ms)) return {};
  ScreenWindow window;
  std::string id = Field(info, "xwininfo: Window id");
  window.id = std::stoul(id.substr(0, id.find(' ')), nullptr, 16);
  window.x = std::stoi(Field(info, "Absolute upper-left X"));
  window.y = std::stoi(Field(info, "Absolute upper-left Y"));
  window.width = std::stoi(Field(info, "Width"));
  window.height = std::stoi(Field(info, "Height"));
  return window;
}

bool VirtualDisplay::WaitUntilGone(const std::string& caption) const {
  return WaitUntil([&] { return MappedWindowInfo(name_, caption).empty(); }, 10s, 50ms);
}

void VirtualDisplay::Click(const ScreenWindow& window, int x, int y) const {
  Connection display(name_);
  if (!*display) return;
  XTestFakeMotionEvent(*display, -1, window.x + x, window.y + y, 0);
  XTestFakeButtonEvent(*display, 1, True, 0);
  XTestFakeButtonEvent(*display, 1, False, 0);
}

void VirtualDisplay::Type(const std::string& text) const {
  Connection display(name_);
  if (!*display) return;
  for (char c : text) Key(*display, static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void VirtualDisplay::Press(const std::string& key) const {
  Connection display(name_);
  if (*display) Key(*display, XStringToKeysym(key.c_str()));
}

void VirtualDisplay::Wheel(const ScreenWindow& window, int x, int y, int clicks,
                           const std::string& held) const {
  Connection display(name_);
  if (!*display) return;
  XTestFakeMotionEvent(*display, -1, window.x + x, window.y + y, 0);
  KeyCode key = held.empty() ? 0 : XKeysymToKeycode(*display, XStringToKeysym(held.c_str()));
  if (key != 0) XTestFakeKeyEvent(*display, key, True, 0);
  const unsigned button = clicks > 0 ? 4 : 5;  // X's wheel away from and towards the user
  for (int i = 0; i < std::abs(clicks); ++i) {
    XTestFakeButtonEvent(*display, button, True, 0);
    XTestFakeButtonEvent(*display, button, False, 0);
  }
  if (key != 0) XTestFakeKeyEvent(*display, key, False, 0);
}

void VirtualDisplay::SendDeleteWindow(const ScreenWindow& window) const {
  Connection display(name_);
  if (!*display) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(*display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(*display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(*display, window.id, False, NoEventMask, &event);
}

RgbImage VirtualDisplay::Capture(const ScreenWindow& window) const {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window.id);
  ProgramResult dump = RunProgram(
      {"/bin/sh", "-c",
       std::string(kXwd) + " -display " + name_ + " -id " + id + " -silent | " + kXwdtopnm + " 2>/dev/null"});
  return dump.status == 0 ? ParsePpm(dump.out) : RgbImage{};
}

}  // namespace test_support
