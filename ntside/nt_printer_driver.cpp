#include "ntside/nt_printer_driver.h"

#include "driver/doc_hooks.h"
#include "ntside/pipe_hand_over.h"
#include "platform/win/files/rtl_file.h"

namespace {

bool PipeEndDocHook(TDocNames** names, bool success) {
  if (success) {
    HandOverThroughPipe((*names)->documentName, (*names)->fileName);
  } else {
    rtl::Erase((*names)->fileName);
  }
  delete *names;
  *names = nullptr;
  return true;
}

}  // namespace

void InstallPipeHandOver() { InstalledDocHooks().endDoc = PipeEndDocHook; }

