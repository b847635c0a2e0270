/*
 * Checks DISPLAY first, then loads the module and calls its entry for the backend.
 */
#include "platform/vcl/gui_module.h"

#include <cstdlib>

#include "platform/win/modules/program_modules.h"

std::unique_ptr<TBackend> LoadGuiBackend(std::string* reason) {
  const char* display = std::getenv("DISPLAY");
  *reason = "no display to open (DISPLAY)";
  // Without a display the toolkit is not even loaded.
  if (!display || !*display) return nullptr;
  std::string error;
  auto* entry = win::ProgramModuleEntry<GuiBackendEntry>(kGuiModuleName, kGuiBackendEntryName, &error);
  if (!entry) {
    *reason = "cannot load the window's code: " + error;
    return nullptr;
  }
  // When the entry returns nullptr, the display reason set at the top is what the caller reads.
  return std::unique_ptr<TBackend>(entry());
}
