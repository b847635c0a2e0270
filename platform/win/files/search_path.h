// Where the platform looks for a program or library given without a folder.
#pragma once

#include <optional>
#include <string>

namespace win {

// The full Windows path of a program or library: a name with a folder as it stands, a bare
// name (given `default_extension` when it has none) looked for in the program's folder, the
// current directory, the system folder and the Windows folder, in that order.
std::optional<std::string> SearchFile(std::string name, const std::string& default_extension);

}  // namespace win
