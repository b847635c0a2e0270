#include "platform/gdi/driver_modules.h"

#include <mutex>
#include <vector>

#include "platform/win/ini_text.h"

namespace {

std::mutex modules_mutex;
std::vector<PrinterDriverModule>& Modules() {
  static std::vector<PrinterDriverModule> modules;
  return modules;
}

}  // namespace

void RegisterPrinterDriver(const PrinterDriverModule& module) {
  std::lock_guard lock(modules_mutex);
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
  static std::mutex load_mutex;
  std::lock_guard lock(load_mutex);
  if (HMODULE loaded = GetModuleHandleA(module.name.c_str())) return loaded;
  HMODULE handle = AddLoadedModule(module.name);
  if (module.libraryStart) module.libraryStart();
  return handle;
}
