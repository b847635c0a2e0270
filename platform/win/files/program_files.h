// Where a program's companions lie on the host. They are found from the running program's own
// file, never from a path fixed at build time, so that the build tree and an installed copy
// under any prefix (or moved with DESTDIR) both work.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace win {

struct ProgramFiles {
  std::filesystem::path helpers;        // the programs a machine runs: command_com, extract_exe
  std::filesystem::path programFolder;  // what a machine's program folder C:\KELVOFAX\ receives
  std::filesystem::path modules;        // the code of the machine's modules: <module name>.so
};

// The host folder of the running program, where the user's programs lie side by side; empty
// when the system cannot tell.
std::filesystem::path RunningProgramDir();

// The companions as the build tree lays them out (bin/, dist/ and modules/) or as an installed
// copy does (bin/ beside libexec/kelvofax/, libexec/kelvofax/dist/ and libexec/kelvofax/modules/);
// nothing and a one-line reason
// when the program folder's files are in neither place.
std::optional<ProgramFiles> FindProgramFiles(std::string* error);

}  // namespace win
