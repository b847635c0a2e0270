// The message texts of the pack's error codes.
#pragma once

#include <cstdint>
#include <string>

// The text of a code, at most 255 bytes. Codes are looked up by their absolute value, so a
// positive system error number that a pack code shares gets the pack's text (5: "File access
// denied"); other numbers get the system's own text on one line, unknown ones an empty text.
std::string ErrorText(int32_t code);
