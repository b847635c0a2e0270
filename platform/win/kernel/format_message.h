// The platform's message texts for its error numbers.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/win/base/win_types.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// With FORMAT_MESSAGE_FROM_SYSTEM: copies the system's text for the error number, ending in
// "\r\n", into the buffer and returns its length without the closing zero. 0 with the last
// error set for an unknown number (ERROR_MR_MID_NOT_FOUND), a buffer too small
// (ERROR_INSUFFICIENT_BUFFER) or other flags (ERROR_INVALID_PARAMETER). There is one language,
// so any language asked for gets it; the texts hold no inserts.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD message_id, DWORD language_id, char* buffer,
                     DWORD size, va_list* arguments);

namespace win {

// The system's text for an error number without its line break, for a message of one line;
// "error N" for a number it has no text for.
std::string SystemErrorText(DWORD error);

}  // namespace win
