// Finding a name in a host folder without regard to case, without reading the folder again for
// every name that is not there: a folder filled file by file would otherwise be read once per file.
#pragma once

#include <filesystem>
#include <string>

namespace win {

// The name of an entry of `folder` that equals `name` without regard to case; empty when there is
// none, or when the folder cannot be read.
std::string FindNameNoCase(const std::filesystem::path& folder, const std::string& name);

}  // namespace win
