// A second process for the message tests: it owns the fax client's notification window and
// answers the way the client does, reporting on stdout what reached it.
//
//   win_messages_peer MACHINE_DIR [START_DELAY_MS]
//
// With a delay it waits that long before it opens its window, as a program that loads slowly.
// Lines written: "ready <hwnd> <thread id>", then for each message taken from the queue
// "got <message> <hwnd> <wParam> <lParam>", for the notifications "start <caption>" and "end",
// for a setting change "setting <text>" (or "setting (null)"), and at the end "quit <code>".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win/files/machine.h"
#include "platform/win/kernel/thread_ids.h"
#include "platform/win/windows/internal/win_messages_peer.h"
#include "platform/win/windows/win_messages.h"

namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPeerDocStart: {
      char caption[256];
      GetWindowTextA(hwnd, caption, sizeof caption);
      Say(std::string("start ") + caption);
      SetWindowTextA(hwnd, kPeerFileName);
      return 0;
    }
    case kPeerDocEnd:
      Say("end");
      return 0;
    case WM_WININICHANGE:
      Say(std::string("setting ") + (lParam ? reinterpret_cast<const char*>(lParam) : "(null)"));
      return 0;
    case kPeerAskBack:
      return SendMessageA(static_cast<HWND>(wParam), kPeerAnswer, static_cast<WPARAM>(lParam), 0) + 1;
    case kPeerDie:
      _exit(kPeerDieCode);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc < 2 || argc > 3 || !win::OpenMachine(argv[1], &error)) {
    std::fprintf(
        stderr, "win_messages_peer: %s\n",
        argc < 2 || argc > 3 ? "usage: win_messages_peer MACHINE_DIR [START_DELAY_MS]" : error.c_str());
    return 2;
  }
  if (argc == 3) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = PeerProc;
  window_class.lpszClassName = kPeerClass;
  RegisterClassA(&window_class);
  HWND hwnd = CreateWindowExA(0, kPeerClass, kPeerIdleCaption, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (hwnd == 0) {
    std::fprintf(stderr, "win_messages_peer: no window\n");
    return 2;
  }
  Say("ready " + std::to_string(hwnd) + " " + std::to_string(GetCurrentThreadId()));
  MSG msg;
  while (GetMessageA(&msg, 0, 0, 0)) {
    Say("got " + std::to_string(msg.message) + " " + std::to_string(msg.hwnd) + " " +
        std::to_string(msg.wParam) + " " + std::to_string(msg.lParam));
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Say("quit " + std::to_string(msg.wParam));
  return static_cast<int>(msg.wParam);
}
