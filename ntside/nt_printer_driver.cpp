#include "ntside/nt_printer_driver.h"

#include "driver/device_description.h"
#include "driver/doc_hooks.h"
#include "driver/ovxgen_characterisation.h"
#include "driver/ovxgen_exports.h"
#include "ntside/pipe_hand_over.h"
#include "platform/gdi/driver_modules.h"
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

// The fax coder is the 16-bit driver's: load it, then hand over through the pipe.
void LibraryStart() {
  RegisterOvxgenDriver();
  LoadPrinterDriver(*FindPrinterDriver(kDriverModuleName));
  InstalledDocHooks().endDoc = PipeEndDocHook;
}

}  // namespace

void RegisterNtPrinterDriver() {
  RegisterPrinterDriver({kNtDriverModuleName, &OvxgenExportTable(), LibraryStart, &OvxgenCharacterisation()});
}
