#include "printing/fax_receiver.h"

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
  if (!IsNt()) return FindWindowA(kClientWindowClass, kClientIdleCaption) != 0;
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, kClientSemaphoreName);
  if (semaphore) CloseHandle(semaphore);
  return semaphore != 0;
}

FaxReceiver FindFaxReceiver() {
  if (ClientListens()) return FaxReceiver::kClient;
  return AutoExecStartsAClient() ? FaxReceiver::kAutoExec : FaxReceiver::kNone;
}

}  // namespace printing
