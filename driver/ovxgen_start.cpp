// The start routine of the driver's code, run by the platform when the module OVXGEN is loaded:
// the driver made known to GDI under its module name, then the library start.
#include "driver/device_description.h"
#include "driver/ovxgen_characterisation.h"
#include "driver/ovxgen_exports.h"
#include "platform/gdi/driver_modules.h"

extern "C" void KfModuleStart() {
  RegisterPrinterDriver({kDriverModuleName, &OvxgenExportTable(), &OvxgenCharacterisation()});
  OvxgenLibraryStart();
}
