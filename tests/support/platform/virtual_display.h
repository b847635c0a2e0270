// A private X server (Xvfb) for one test, and what a user does on it: find a window by its
// caption, click, type, press keys, close a window with the close box, look at a window's pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"

namespace test_support {

// True when Xvfb and the X utilities the tests use are installed.
bool VirtualDisplayAvailable();

struct ScreenWindow {
  unsigned long id = 0;  // 0: not found
  int x = 0, y = 0;      // of the client area, on the screen
  int width = 0, height = 0;
};

// Pixels as netpbm's xwdtopnm reads them from xwd's dump.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row

  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class VirtualDisplay {
 public:
  VirtualDisplay(int width = 800, int height = 600);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& Name() const { return name_; }

  // The mapped window with this caption (UTF-8); waits up to ten seconds for it.
  ScreenWindow WaitForWindow(const std::string& caption) const;
  // True once no mapped window has this caption, within ten seconds.
  bool WaitUntilGone(const std::string& caption) const;

  // A left click at a point of a window's client area.
  void Click(const ScreenWindow& window, int x, int y) const;
  // Types text (ASCII) into whatever has the keyboard, as keystrokes.
  void Type(const std::string& text) const;
  // Presses and releases a key by its X name ("Return", "Escape").
  void Press(const std::string& key) const;
  // Turns the mouse wheel over a point of a window's client area, `clicks` notches away from
  // the user (negative: towards), with a key held down when one is named ("Control_L").
  void Wheel(const ScreenWindow& window, int x, int y, int clicks, const std::string& held = "") const;
  // What the window manager's close box sends.
  void SendDeleteWindow(const ScreenWindow& window) const;
  // The window's client area as it is on the screen now.
  RgbImage Capture(const ScreenWindow& window) const;

 private:
  std::unique_ptr<BackgroundProgram> server_;
  std::string name_;
};

}  // namespace test_support
