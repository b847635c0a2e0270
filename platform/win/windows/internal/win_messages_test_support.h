// Shared by the message tests: a fresh machine per test, windows whose procedure is a lambda,
// and the second process of win_messages_peer_main.cpp.
#pragma once

#include "tests/support/platform/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "platform/win/files/machine.h"
#include "platform/win/windows/internal/win_messages_peer.h"
#include "platform/win/windows/win_messages.h"

extern char** environ;

namespace win_messages_test {

namespace fs = std::filesystem;

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Every test window runs the Handler given at its creation.
inline LRESULT HandlerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (handler && *handler) return (*handler)(hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Classes live as long as the process: each is registered once, for all tests.
inline void EnsureClass(const char* name) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = HandlerProc;
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

// A window of the calling thread; `handler` (may be null) must outlive it.
inline HWND MakeWindow(const char* class_name, const char* caption, Handler* handler = nullptr) {
  EnsureClass(class_name);
  return CreateWindowExA(0, class_name, caption, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, handler);
}

// Each test works on a machine of its own, made current on the test's thread.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kf-messages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    machine_dir_ = NewMachine("machine");
    UseMachine(machine_dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path NewMachine(const fs::path& relative) {
    fs::path dir = root_ / relative;
    std::string error;
    EXPECT_TRUE(win::CreateMachine(dir, *win::FindWindowsVersion("98"), &error)) << error;
    return dir;
  }
  static void UseMachine(const fs::path& dir) {
    std::string error;
    std::optional<win::Machine> machine = win::Machine::Load(dir, &error);
    ASSERT_TRUE(machine) << error;
    win::SetCurrentMachine(*machine);
  }

  fs::path root_;
  fs::path machine_dir_;
};

// The peer program running on a machine, its stdout read line by line.
class Peer : public test_support::BackgroundProgram {
 public:
  explicit Peer(const fs::path& machine_dir, int start_delay_ms = 0)
      : BackgroundProgram({WIN_MESSAGES_PEER, machine_dir.string(), std::to_string(start_delay_ms)}) {}

  // Waits for "ready"; the window handle and the thread id come in decimal.
  void AwaitReady() {
    std::istringstream ready(ReadLine());
    std::string word;
    ready >> word >> hwnd >> thread_id;
    ASSERT_EQ(word, "ready");
  }

  HWND hwnd = 0;
  DWORD thread_id = 0;
};

}  // namespace win_messages_test
