#include "platform/win/modules/modules.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/files/host_files.h"
#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/search_path.h"
#include "platform/win/modules/ne_module.h"
#include "platform/win/files/win_path.h"

namespace {

constexpr HMODULE kFirstHandle = 0x1000;
constexpr HMODULE kHandleStep = 8;

struct LoadedModule {
  std::string file;        // Windows path, empty for a module loaded by name
  int loads;               // by LoadLibraryA
  bool byName;             // by AddLoadedModule: never unloaded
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
std::map<std::string, void (*)()>& Starts() {
  static std::map<std::string, void (*)()> starts;
  return starts;
}

std::string ProgramFile() {
  return win::CurrentMachine().ProgramDir() + win::kProgramFileName;
}

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Loads a module by its module name, from its file when it has one; the start runs outside the
// table's lock, once the module is in the table, as a library's start runs once it is loaded.
HMODULE Load(const std::string& name, const std::string& file, const std::filesystem::path& host, bool by_name) {
  std::lock_guard load(load_mutex);
  HMODULE handle;
  void (*start)() = nullptr;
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
    auto registered = Starts().find(win::LowerAscii(name));
    if (registered != Starts().end()) start = registered->second;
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
  return Load(module->ModuleName(), *file, resolved.host, false);
}

HMODULE AddLoadedModule(const std::string& name) { return Load(name, "", {}, true); }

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

namespace win {

void SetModuleStart(const std::string& module_name, void (*start)()) {
  std::lock_guard lock(table_mutex);
  Starts()[win::LowerAscii(module_name)] = start;
}

}  // namespace win
