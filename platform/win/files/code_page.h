// Texts in the machine's ANSI code page (936 by default) and in UTF-8, the host's encoding.
#pragma once

#include <string>

namespace win {

// The text in UTF-8; bytes the code page cannot decode become '?'.
std::string AnsiToUtf8(const std::string& ansi);
// The text in the machine's ANSI code page; characters it lacks become '?'.
std::string Utf8ToAnsi(const std::string& utf8);

}  // namespace win
