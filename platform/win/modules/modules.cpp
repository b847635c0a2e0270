#include "platform/win/modules/modules.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/host_files.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/program_files.h"
#include "platform/win/files/search_path.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/ne_module.h"

namespace {

constexpr HMODULE kFirstHandle = 0x1000;
constexpr HMODULE kHandleStep = 8;

struct LoadedModule {
  std::string file;  // Windows path, empty for a module loaded by name
  int loads;         // by LoadLibraryA
  bool byName;       // by AddLoadedModule: never unloaded
  win::FileUseLock in_use;
};

// A module keeps its handle for the life of the process, across unloads.
class ModuleTable {
 public:
  HMODULE HandleOf(const std::string& name) {
    std::string key = win::LowerAscii(name);
    auto found = handles_.find(key);
    if (found != handles_.end()) return found->second;
    HMODULE handle = static_cast<HMODULE>(kFirstHandle + kHandleStep * handles_.size());
    handles_.emplace(key, handle);
    names_.emplace(handle, name);
    return handle;
  }
  std::string NameOf(HMODULE handle) const {
    auto found = names_.find(handle);
    return found == names_.end() ? "" : found->second;
  }
  std::map<HMODULE, LoadedModule> loaded;

 private:
  std::map<std::string, HMODULE> handles_;
  std::map<HMODULE, std::string> names_;
};

std::mutex table_mutex;
ModuleTable& Table() {
  static ModuleTable table;
  return table;
}
// Loads take turns, so that a module's start has run before another thread sees it loaded.
std::recursive_mutex load_mutex;

using ModuleStart = void (*)();
// The start routine that the code of every module exports.
constexpr char kModuleStartSymbol[] = "KfModuleStart";

// The code behind a module, as Wine finds a built-in library: "<module name>.so" (lower case) in
// the program's modules folder, opened at the module's first load and kept open for the life of
// the process. Its start routine, or nullptr when there is no code for the module.
ModuleStart OpenModuleCode(const std::string& name) {
  static std::map<std::string, ModuleStart> opened;
  const std::string key = win::LowerAscii(name);
  auto known = opened.find(key);
  if (known != opened.end()) return known->second;
  std::string error;
  std::optional<win::ProgramFiles> files = win::FindProgramFiles(&error);
  ModuleStart start = nullptr;
  if (files) {
    const std::string library = (files->modules / (key + ".so")).string();
    if (void* code = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      start = reinterpret_cast<ModuleStart>(dlsym(code, kModuleStartSymbol));
    }
  }
  opened.emplace(key, start);
  return start;
}

std::string ProgramFile() { return win::CurrentMachine().ProgramDir() + win::kProgramFileName; }

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Loads a module by its module name, from its file when it has one; the start runs outside the
// table's lock, once the module is in the table, as a library's start runs once it is loaded.
// A module with code (one loaded by name, or a file that exports entries) fails to load without
// its code, as a library whose code cannot be found does.
HMODULE Load(const std::string& name, const std::string& file, const std::filesystem::path& host,
             bool by_name, bool has_code) {
  std::lock_guard load(load_mutex);
  HMODULE handle;
  ModuleStart start = OpenModuleCode(name);
  if (!start && has_code) return Fail(ERROR_MOD_NOT_FOUND);
  {
    std::lock_guard lock(table_mutex);
    handle = Table().HandleOf(name);
    auto loaded = Table().loaded.find(handle);
    if (loaded != Table().loaded.end()) {
      if (by_name) {
        loaded->second.byName = true;
      } else {
        ++loaded->second.loads;
      }
      return handle;
    }
    Table().loaded.emplace(handle, LoadedModule{file, by_name ? 0 : 1, by_name, win::FileUseLock(host)});
  }
  if (start) start();
  return handle;
}

}  // namespace

HMODULE LoadLibraryA(const char* lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<std::string> file = win::SearchFile(lpLibFileName, ".DLL");
  if (!file) return Fail(ERROR_MOD_NOT_FOUND);
  win::ResolvedPath resolved = win::ResolveWinPath(*file);
  if (resolved.error != 0 || !resolved.exists) return Fail(ERROR_MOD_NOT_FOUND);
  std::string reason;
  std::optional<win::NeModule> module = win::NeModule::Read(*file, &reason);
  if (!module || module->ModuleName().empty()) return Fail(ERROR_BAD_EXE_FORMAT);
  return Load(module->ModuleName(), *file, resolved.host, false, !module->ExportedNames().empty());
}

HMODULE AddLoadedModule(const std::string& name) { return Load(name, "", {}, true, true); }

BOOL FreeLibrary(HMODULE hLibModule) {
  std::lock_guard lock(table_mutex);
  auto loaded = Table().loaded.find(hLibModule);
  if (loaded == Table().loaded.end() || loaded->second.loads == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--loaded->second.loads > 0) return TRUE;
  if (loaded->second.byName) {
    loaded->second.in_use.Release();
  } else {
    Table().loaded.erase(loaded);
  }
  return TRUE;
}

HMODULE GetModuleHandleA(const char* name) {
  std::lock_guard lock(table_mutex);
  HMODULE handle = Table().HandleOf(name ? name : win::kProgramModuleName);
  if (!name) return handle;
  return Table().loaded.count(handle) ? handle : 0;
}

DWORD GetModuleFileNameA(HMODULE hModule, char* lpFilename, DWORD nSize) {
  std::string file;
  {
    std::lock_guard lock(table_mutex);
    auto loaded = Table().loaded.find(hModule);
    if (loaded != Table().loaded.end()) {
      file = loaded->second.file;
    } else if (hModule == 0 || hModule == Table().HandleOf(win::kProgramModuleName)) {
      file = ProgramFile();
    } else {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  if (!lpFilename || nSize == 0) return 0;
  DWORD length = file.size() < nSize ? static_cast<DWORD>(file.size()) : nSize - 1;
  std::memcpy(lpFilename, file.data(), length);
  lpFilename[length] = '\0';
  return length;
}

std::string ModuleNameOf(HMODULE module) {
  std::lock_guard lock(table_mutex);
  if (module == Table().HandleOf(win::kProgramModuleName)) return win::kProgramModuleName;
  return Table().loaded.count(module) ? Table().NameOf(module) : "";
}
