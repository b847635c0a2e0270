/*
 * Turns a program or library name into a full Windows path, taking the first folder of the search
 * order that holds it, or nothing when none does.
 */
#include "platform/win/files/search_path.h"

#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace win {

std::optional<std::string> SearchFile(std::string name, const std::string& default_extension) {
  // Returned without a look at the disk, so the path may not exist.
  if (name.find_first_of("\\/:") != std::string::npos) return FullWinPath(name);
  if (WinFileNameOf(name).find('.') == std::string::npos) name += default_extension;
  const Machine& machine = CurrentMachine();
  for (const std::string& folder : {machine.ProgramDir(), GetCurrentWinDirectory() + "\\",
                                    machine.SystemDir() + "\\", machine.WindowsDir() + "\\"}) {
    ResolvedPath candidate = ResolveWinPath(folder + name);
    if (candidate.error == 0 && candidate.exists) return FullWinPath(folder + name);
  }
  return std::nullopt;
}

}  // namespace win
