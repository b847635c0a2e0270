#include "platform/gdi/driver_modules.h"

#include <list>
#include <mutex>
#include <optional>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/held_file.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/modules.h"
#include "platform/win/modules/ne_module.h"

namespace {

std::mutex modules_mutex;
// A list: the contexts of a driver keep its record's address.
std::list<PrinterDriverModule>& Modules() {
  static std::list<PrinterDriverModule> modules;
  return modules;
}

// The module name a module file gives, empty for a file that is no module; read once while the
// file stays as it was (each question an application asks the driver loads it).
std::string ModuleNameOfFile(const std::string& driver_file) {
  static win::HeldFileValue<std::string> last_file;
  return last_file.Get(win::ResolveWinPath(driver_file).host, [&] {
    std::string reason;
    std::optional<win::NeModule> file = win::NeModule::Read(driver_file, &reason);
    return file ? file->ModuleName() : "";
  });
}

}  // namespace

void RegisterPrinterDriver(const PrinterDriverModule& module) {
  std::lock_guard lock(modules_mutex);
  for (PrinterDriverModule& known : Modules()) {
    if (win::EqualsNoCase(known.name, module.name)) {
      // Registering a known name again overwrites the record in place, so pointers handed out
      // earlier stay valid and see the new contents.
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

const PrinterDriverModule* LoadPrinterDriver(const std::string& driver_file) {
  const std::string name = ModuleNameOfFile(driver_file);
  if (name.empty()) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  if (!AddLoadedModule(name)) return nullptr;
  const PrinterDriverModule* driver = FindPrinterDriver(name);
  if (!driver) SetLastError(ERROR_MOD_NOT_FOUND);
  return driver;
}
