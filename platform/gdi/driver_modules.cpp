#include "platform/gdi/driver_modules.h"

#include <list>
#include <mutex>

#include "platform/win/base/ascii.h"
#include "platform/win/modules/modules.h"

namespace {

std::mutex modules_mutex;
// A list: the contexts of a driver keep its record's address.
std::list<PrinterDriverModule>& Modules() {
  static std::list<PrinterDriverModule> modules;
  return modules;
}

}  // namespace

void RegisterPrinterDriver(const PrinterDriverModule& module) {
  std::lock_guard lock(modules_mutex);
  win::SetModuleStart(module.name, module.libraryStart);
  for (PrinterDriverModule& known : Modules()) {
    if (win::EqualsNoCase(known.name, module.name)) {
      known = module;
      return;
    }
  }
  Modules().push_back(module);
}

const PrinterDriverModule* FindPrinterDriver(const std::string& name) {
  std::lock_guard lock(modules_mutex);
  for (const PrinterDriverModule& known : Modules()) {
    if (win::EqualsNoCase(known.name, name)) return &known;
  }
  return nullptr;
}

const PrinterDriverModule* FindPrinterDriver(HMODULE module) {
  std::string name = ModuleNameOf(module);
  return name.empty() ? nullptr : FindPrinterDriver(name);
}

HMODULE LoadPrinterDriver(const PrinterDriverModule& module) {
  return AddLoadedModule(module.name);
}
