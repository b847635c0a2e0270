#include "platform/win/modules/program_modules.h"

#include <dlfcn.h>

#include <optional>

#include "platform/win/files/program_files.h"

namespace win {

void* ProgramModuleSymbol(const std::string& name, const char* symbol, std::string* error) {
  std::optional<ProgramFiles> files = FindProgramFiles(error);
  if (!files) return nullptr;
  const std::string library = (files->modules / (name + ".so")).string();
  // A second dlopen of a library that is open already only counts it once more.
  void* code = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = code ? dlsym(code, symbol) : nullptr;
  if (!entry) *error = dlerror();
  return entry;
}

}  // namespace win
