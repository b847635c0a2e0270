// Profile files on the machine: where a profile name lives, reading its text, and changing it
// so that another process never sees half a file and two writers never lose each other's keys.
#pragma once

#include <functional>
#include <string>

#include "platform/win/base/win_types.h"
#include "platform/win/files/ini_text.h"

namespace win {

// The Windows path of a profile file: a name without a folder lives in the Windows folder.
std::string ProfileFilePath(const std::string& file_name);

// The profile's text; empty when the file is missing or cannot be read.
IniText ReadProfile(const std::string& file_name);

// Applies `change` to the profile's current text and puts the result in place by writing a
// temporary file beside it and renaming it over the old one, all under a lock on the folder.
// Returns 0, or the platform's error number when the file cannot be written.
DWORD ChangeProfile(const std::string& file_name, const std::function<void(IniText&)>& change);

}  // namespace win
