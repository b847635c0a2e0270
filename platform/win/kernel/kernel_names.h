// Where the machine keeps the records of its named kernel objects, and how a name becomes a
// file name there: any name maps to one safe file name that cannot leave the folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win/base/win_types.h"

namespace win {

// <machine>/kernel/<kind>, created when missing; nothing when it cannot be made.
std::optional<std::filesystem::path> KernelFolder(const std::string& kind);

// Letters, digits, '_' and '-' stay; every other byte becomes %XX. Nothing when the result
// would be too long for a file name.
std::optional<std::string> EscapedName(const std::string& name);

// The platform's error for a host errno met while opening or making a record.
DWORD ErrorFromErrno(int host_errno);

}  // namespace win
