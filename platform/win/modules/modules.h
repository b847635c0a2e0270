// Modules of the process: module files loaded as libraries, modules whose code the process
// holds loaded by name (GDI's drivers), found again by module name, and the program's own
// module. A module file loaded as a library is in use (host_files.h) until its last
// FreeLibrary, so no process of the machine replaces the file under it.
#pragma once

#include <string>

#include "platform/win/base/win_types.h"

using HMODULE = uint16_t;  // 0 means none; every real handle is above 32

// Loads a module file (a Windows path; a bare name is looked for in the program's folder, the
// current directory, the system folder and the Windows folder, ".DLL" added when it has no
// extension). A module of the same module name that is loaded already is counted once more
// instead. The module's code is "<module name>.so" in the program's modules folder: its start
// routine KfModuleStart runs at the module's first load. 0 with ERROR_MOD_NOT_FOUND for a missing
// file or for a module that exports entries but has no code, ERROR_BAD_EXE_FORMAT for a file that
// is no module. A module without exports and without code is loaded for its resources.
HMODULE LoadLibraryA(const char* lpLibFileName);
// Loads a module's code by its module name; it stays loaded for the life of the process. The
// start runs when it was not loaded. A second load keeps the first handle. 0 with
// ERROR_MOD_NOT_FOUND when the module has no code.
HMODULE AddLoadedModule(const std::string& name);
// Gives back one LoadLibraryA; the last one unloads the module unless it was loaded by name. FALSE with
// ERROR_INVALID_HANDLE for a module that is not loaded.
BOOL FreeLibrary(HMODULE hLibModule);

// The handle of a loaded module by its module name, without regard to case; a null name gives
// the program's own module. 0 when not loaded.
HMODULE GetModuleHandleA(const char* name);
// The file a module was loaded from (empty for one loaded by name), the program's own path for
// 0; the length copied, cut to size - 1 bytes. 0 with ERROR_INVALID_HANDLE for a module that is not loaded.
DWORD GetModuleFileNameA(HMODULE hModule, char* lpFilename, DWORD nSize);
// The module name of a loaded module's handle, empty for any other.
std::string ModuleNameOf(HMODULE module);

namespace win {

// The module name and file of the running program.
inline constexpr char kProgramModuleName[] = "KELVOFAX";
inline constexpr char kProgramFileName[] = "KELVOFAX.EXE";

}  // namespace win
