/*
 * Keeps module names in one mutex-guarded list and derives a handle from a name's position in it,
 * so entries must never be removed or reordered.
 */
#include "platform/win/modules.h"

#include <mutex>
#include <vector>

#include "platform/win/ini_text.h"

namespace {

std::mutex modules_mutex;
std::vector<std::string> modules;  // handle h is modules[h / 8 - 1]

}  // namespace

HMODULE AddLoadedModule(const std::string& name) {
  if (HMODULE loaded = GetModuleHandleA(name.c_str())) return loaded;
  std::lock_guard lock(modules_mutex);
  modules.push_back(name);
  // The size after the push is the new entry's 1-based position, so the first module gets 8 and
  // the second 16.
  return static_cast<HMODULE>(modules.size() * 8);
}

HMODULE GetModuleHandleA(const char* name) {
  std::lock_guard lock(modules_mutex);
  for (size_t i = 0; i < modules.size(); ++i) {
    if (name && win::EqualsNoCase(modules[i], name)) return static_cast<HMODULE>((i + 1) * 8);
  }
  return 0;
}

std::string ModuleNameOf(HMODULE module) {
  std::lock_guard lock(modules_mutex);
  size_t index = module / 8;
  return module % 8 == 0 && index >= 1 && index <= modules.size() ? modules[index - 1] : "";
}
