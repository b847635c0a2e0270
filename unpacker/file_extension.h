// The extension of a Windows path, as the unpacker's output names are made from it.
#pragma once

#include <cstddef>
#include <string>

// The position of the dot that starts the extension: the last dot of the file-name part (after
// the last backslash, slash or colon), or npos when that part has none.
size_t ExtensionDot(const std::string& path);
