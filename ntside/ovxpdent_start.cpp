// The start routine of the NT printing side's code, run by the platform when the module OVXPDENT
// is loaded. The fax coder is the 16-bit driver's: its module is loaded, then the hand-over goes
// through the pipe.
#include "driver/device_description.h"
#include "driver/ovxgen_characterisation.h"
#include "driver/ovxgen_exports.h"
#include "ntside/nt_printer_driver.h"
#include "platform/gdi/driver_modules.h"
#include "platform/win/modules/modules.h"

extern "C" void KfModuleStart() {
  AddLoadedModule(kDriverModuleName);
  InstallPipeHandOver();
  RegisterPrinterDriver({kNtDriverModuleName, &OvxgenExportTable(), &OvxgenCharacterisation()});
}
