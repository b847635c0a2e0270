#include "platform/win/files/program_files.h"

namespace win {

namespace fs = std::filesystem;

fs::path RunningProgramDir() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program.parent_path();
}

std::optional<ProgramFiles> FindProgramFiles(std::string* error) {
  const fs::path bin = RunningProgramDir();
  if (bin.empty()) {
    *error = "cannot tell where this program lies (no /proc/self/exe)";
    return std::nullopt;
  }
  // The installed layout's folders come from the build's install directories, relative to bin/.
  const ProgramFiles layouts[] = {
      {(bin / KF_HELPERS_FROM_BIN).lexically_normal(), (bin / KF_PROGRAM_FOLDER_FROM_BIN).lexically_normal(),
       (bin / KF_MODULES_FROM_BIN).lexically_normal()},
      {(bin / ".." / "bin").lexically_normal(), (bin / ".." / "dist").lexically_normal(),
       (bin / ".." / "modules").lexically_normal()},
  };
  for (const ProgramFiles& layout : layouts) {
    std::error_code ec;
    if (fs::is_directory(layout.programFolder, ec)) return layout;
  }
  *error = "the program folder's files are missing: neither " + layouts[0].programFolder.string() + " nor " +
           layouts[1].programFolder.string() + " is a folder";
  return std::nullopt;
}

}  // namespace win
