#include "ntside/nt_printer_driver.h"

#include "driver/doc_hooks.h"
#include "ntside/pipe_hand_over.h"
#include "ovx/notification_protocol.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/rtl_file.h"

namespace {

// As the 16-bit driver's hook: false, with its last error, when the client did not keep the fax.
bool PipeEndDocHook(TDocNames** names, bool success) {
  DWORD failure = ERROR_SUCCESS;
  if (success) {
    failure = HandOverThroughPipe((*names)->documentName, (*names)->fileName);
  } else {
    rtl::Erase((*names)->fileName);
  }
  delete *names;
  *names = nullptr;
  if (failure != ERROR_SUCCESS) SetLastError(failure);
  return failure == ERROR_SUCCESS;
}

}  // namespace

void InstallPipeHandOver() { InstalledDocHooks().endDoc = PipeEndDocHook; }
