// The fax server's password kept in a file of the user's own: only one that no one else can
// read is taken, so that the password never sits where others see it.
#pragma once

#include <filesystem>
#include <string>

namespace faxserver {

// The first line of `file`. Throws Error when it cannot be read, is not a regular file, is not
// the user's own or can be read by its group or by others (naming the file, never its content).
std::string ReadPasswordFile(const std::filesystem::path& file);

}  // namespace faxserver
