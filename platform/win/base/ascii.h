// Letter case of ASCII text. Only the letters A to Z and a to z change: bytes of the ANSI code
// page (936 lead and trail bytes among them) stay as they are, whatever the host's locale.
#pragma once

#include <string>

namespace win {

// True when every byte is ASCII (below 0x80): text that reads the same in UTF-8 and in every
// ANSI code page.
bool IsAscii(const std::string& text);

// Compares the letters a to z without regard to case; all other bytes exactly.
bool EqualsNoCase(const std::string& a, const std::string& b);

// The text with the letters A to Z made lower case and all other bytes kept: a key under which
// names that EqualsNoCase finds equal are one.
std::string LowerAscii(std::string text);
// The text with the letters a to z made upper case and all other bytes kept.
std::string UpperAscii(std::string text);

}  // namespace win
