// Text put into a command line that a user may copy into a shell.
#pragma once

#include <string>

namespace cli {

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes.
std::string ShellWord(const std::string& text);

}  // namespace cli
