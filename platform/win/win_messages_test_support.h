// Shared by the message tests: a fresh machine per test, windows whose procedure is a lambda,
// and the second process of win_messages_peer_main.cpp.
#pragma once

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

#include "platform/win/machine.h"
#include "platform/win/win_messages.h"
#include "platform/win/win_messages_peer.h"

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
class Peer {
 public:
  explicit Peer(const fs::path& machine_dir, int start_delay_ms = 0) {
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = WIN_MESSAGES_PEER, dir = machine_dir.string();
    std::string delay = std::to_string(start_delay_ms);
    char* argv[] = {program.data(), dir.data(), delay.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
  }
  ~Peer() {
    if (pid_ > 0) Kill();
    close(out_);
  }

  // Waits for "ready"; the window handle and the thread id come in decimal.
  void AwaitReady() {
    std::istringstream ready(ReadLine());
    std::string word;
    ready >> word >> hwnd >> thread_id;
    ASSERT_EQ(word, "ready");
  }

  // The next line, or "" when none comes within the time.
  std::string ReadLine(int timeout_ms = 10000) {
    for (;;) {
      if (size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd readable{out_, POLLIN, 0};
      if (poll(&readable, 1, timeout_ms) != 1) return "";
      char block[512];
      ssize_t n = read(out_, block, sizeof block);
      if (n <= 0) return "";
      buffer_.append(block, static_cast<size_t>(n));
    }
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
  }
  // The exit code, or -1 when it did not exit normally.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  HWND hwnd = 0;
  DWORD thread_id = 0;

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace win_messages_test
