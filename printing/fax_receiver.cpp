#include "printing/fax_receiver.h"

#include <mutex>
#include <string>

#include "ovx/notification_protocol.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/shell.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/windows/win_messages.h"

namespace printing {

namespace {

bool IsNt() { return win::CurrentMachine().Version().nt; }

// While the client takes a fax its window's caption names the document, and no idle window is
// found: the window last found idle counts for as long as the same thread keeps it.
struct SeenWindow {
  HWND window = 0;
  DWORD thread = 0;
};
std::mutex seen_mutex;
SeenWindow seen;

bool ClientWindowLives() {
  if (HWND idle = FindWindowA(kClientWindowClass, kClientIdleCaption)) {
    const SeenWindow found{idle, GetWindowThreadProcessId(idle, nullptr)};
    std::lock_guard lock(seen_mutex);
    seen = found;
    return true;
  }
  SeenWindow last;
  {
    std::lock_guard lock(seen_mutex);
    last = seen;
  }
  return last.thread != 0 && GetWindowThreadProcessId(last.window, nullptr) == last.thread;
}

// The NT printing side starts no program; the 16-bit driver starts AutoExec when it can.
bool AutoExecStartsAClient() {
  if (IsNt()) return false;
  char program[256] = {};
  GetPrivateProfileStringA(kDriverSettingsSection, kAutoExecKey, "", program, sizeof program,
                           kDriverSettingsFile);
  char found[MAX_PATH] = {};
  return program[0] != '\0' && FindExecutableA(program, nullptr, found) > 32;
}

}  // namespace

bool ClientListens() {
  if (!IsNt()) return ClientWindowLives();
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, kClientSemaphoreName);
  if (semaphore) CloseHandle(semaphore);
  return semaphore != 0;
}

FaxReceiver FindFaxReceiver() {
  if (ClientListens()) return FaxReceiver::kClient;
  return AutoExecStartsAClient() ? FaxReceiver::kAutoExec : FaxReceiver::kNone;
}

}  // namespace printing
