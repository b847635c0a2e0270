// Parts of a program kept in modules of their own, so that a program starts without mapping the
// libraries that only some of its commands use. A program module is "<name>.so" in the modules
// folder beside the machine's modules' code; like those, it binds to the platform of the program
// that loads it.
#pragma once

#include <string>

namespace win {

// The address of `symbol` in the program module `name`, opened at its first use and kept for the
// life of the process; nullptr and a one-line reason when the module or the symbol is missing.
void* ProgramModuleSymbol(const std::string& name, const char* symbol, std::string* error);

// The same as a function of type `Entry`.
template <typename Entry>
Entry* ProgramModuleEntry(const std::string& name, const char* symbol, std::string* error) {
  return reinterpret_cast<Entry*>(ProgramModuleSymbol(name, symbol, error));
}

}  // namespace win
