// Loaded modules by name: the handles that module-handle lookups return.
#pragma once

#include <string>

#include "platform/win/win_types.h"

using HMODULE = uint16_t;  // a small machine-wide-looking handle; 0 means none

// Registers a module as loaded (once per name; a second load keeps the first handle).
HMODULE AddLoadedModule(const std::string& name);
// The handle of a loaded module by its module name, without regard to case; 0 when not loaded.
HMODULE GetModuleHandleA(const char* name);
// The module name of a handle, empty for an unknown one.
std::string ModuleNameOf(HMODULE module);
