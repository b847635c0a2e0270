// A receiver of finished faxes for the tests, in a process of its own.
//   fax_receiver caption ANSWER REPORT [DOCUMENTS]   the client's hidden window: answers each
//                                         document start with ANSWER in its caption, ends after
//                                         DOCUMENTS document ends (1)
//   fax_receiver shell REPORT             a registered shell's window: prints its handle, ends
//                                         after a document end
//   fax_receiver dies REPORT              the client's hidden window, whose process ends at the
//                                         first document start, before it answers
// Each writes what it saw, a line per event, to REPORT.
// Without arguments it takes them from $FAX_RECEIVER (as the shell's "open" passes none).
#include <unistd.h>
#include <cstdio>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ovx/notification_protocol.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/windows/win_messages.h"

namespace {

std::string answer;
std::string report_file;
int documents_left = 1;
bool dies = false;
bool done = false;

void Report(const std::string& line) { std::ofstream(report_file, std::ios::app) << line << "\n"; }

LRESULT ClientProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  char caption[256] = {};
  switch (message) {
    case kMsgDocumentStart:
      GetWindowTextA(hwnd, caption, sizeof caption);
      Report("start " + std::string(caption));
      if (dies) _exit(0);
      SetWindowTextA(hwnd, answer.c_str());
      return 0;
    case kMsgDocumentEnd:
      Report(std::string("end ") + (rtl::Exists(answer) ? "file" : "nofile"));
      if (--documents_left == 0) PostQuitMessage(0);  // the message ran inside GetMessageA: end its loop
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() && std::getenv("FAX_RECEIVER")) {
    std::istringstream words(std::getenv("FAX_RECEIVER"));
    for (std::string word; words >> word;) args.push_back(word);
  }
  std::string error;
  if (!win::OpenMachine("", &error)) {
    std::fprintf(stderr, "fax_receiver: %s\n", error.c_str());
    return 1;
  }
  bool shell = !args.empty() && args[0] == "shell";
  dies = !args.empty() && args[0] == "dies";
  const bool caption = args.size() >= 3 && args.size() <= 4 && args[0] == "caption";
  if (!(caption || ((shell || dies) && args.size() == 2))) {
    std::fprintf(stderr,
                 "usage: fax_receiver caption ANSWER REPORT [DOCUMENTS] | shell REPORT | dies REPORT\n");
    return 2;
  }
  report_file = caption ? args[2] : args[1];
  if (caption) answer = args[1];
  if (args.size() == 4) documents_left = std::atoi(args[3].c_str());
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = shell ? DefWindowProcA : ClientProcedure;
  window_class.lpszClassName = shell ? "FaxShell" : kClientWindowClass;
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, window_class.lpszClassName, shell ? "fax shell" : kClientIdleCaption,
                                WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (!window) return 1;
  Report("ready " + std::to_string(window));
  std::printf("%ld\n", static_cast<long>(window));
  std::fflush(stdout);
  MSG message{};
  while (!done && GetMessageA(&message, 0, 0, 0)) {
    if (shell && message.hwnd == window) {
      Report("posted " + std::to_string(message.message));
      if (message.message == kMsgDocumentEnd) done = true;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  DestroyWindow(window);
  return 0;
}
