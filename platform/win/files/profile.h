// The platform's profile functions: private profile files and the user profile WIN.INI.
// A file name without a folder lives in the Windows folder. Section and key names match
// without regard to case, blanks around names and values are dropped, and a value in quotes
// loses them. Every write goes straight to the file.
#pragma once

#include "platform/win/base/win_types.h"

// Copies the value of a key into the buffer (cut to size - 1 bytes, always zero-terminated) and
// returns its length. A missing key gives the default (null: empty) without trailing blanks.
// A null section lists the section names and a null key the section's key names, each
// zero-terminated and the list ended by one more zero; a list cut short returns size - 2.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                               DWORD size, const char* file_name);

// The leading decimal number of a key's value (0 when it starts with none); the default when the
// key is missing or empty. Negative numbers come back in two's complement.
UINT GetPrivateProfileIntA(const char* section, const char* key, int default_value, const char* file_name);

// Sets a key, adding the file, section or key as needed. A null value deletes the key, a null
// key the whole section, and a null section only flushes the file (nothing is held back, so
// there is nothing left to write). FALSE with the last error set when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file_name);

// The same on the user profile, WIN.INI in the Windows folder.
DWORD GetProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                        DWORD size);
BOOL WriteProfileStringA(const char* section, const char* key, const char* value);
