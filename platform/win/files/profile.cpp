/*
 * Implements the platform's profile calls as thin layers over ReadProfile and ChangeProfile. Reads
 * parse the file anew on each call, so nothing is cached here and a change by another process
 * shows at the next read. Writes hand a small edit to ChangeProfile, which does the locking and
 * saving.
 */
#include "platform/win/files/profile.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/base/last_error.h"
#include "platform/win/files/profile_store.h"

namespace {

constexpr const char* kUserProfile = "WIN.INI";

std::string FileNameOf(const char* file_name) { return file_name ? file_name : kUserProfile; }

// Needs a size of at least 1, which the caller checks. With size 4, "abcdef" is cut to "abc" and 3
// is returned.
DWORD CopyValue(const std::string& value, char* buffer, DWORD size) {
  DWORD length = value.size() < size ? static_cast<DWORD>(value.size()) : size - 1;
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return length;
}

// Names one after another, each ending in a zero, the list ended by one more zero.
DWORD CopyNameList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  DWORD at = 0;
  for (const std::string& name : names) {
    // One byte is held back for the zero that ends the list. With size 8, "abc" takes 4 bytes;
    // "defg" would need 5 where 3 are left, so "de" is copied, two zeros follow and 6 is returned.
    if (at + name.size() + 1 > size - 1) {
      DWORD room = at < size - 2 ? size - 2 - at : 0;
      std::memcpy(buffer + at, name.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + at, name.data(), name.size());
    at += static_cast<DWORD>(name.size());
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  // Even an empty list ends in two zeros, for callers that step from name to name.
  if (at == 0 && size > 1) buffer[1] = '\0';
  return at;
}

std::string WithoutTrailingBlanks(const char* text) {
  std::string value = text ? text : "";
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                               DWORD size, const char* file_name) {
  if (!buffer || size == 0) return 0;
  win::IniText ini = win::ReadProfile(FileNameOf(file_name));
  if (!section) return CopyNameList(ini.Sections(), buffer, size);
  if (!key) return CopyNameList(ini.Keys(section), buffer, size);
  // The default stands in only for a missing key; a key with an empty value gives an empty string.
  return CopyValue(ini.Get(section, key).value_or(WithoutTrailingBlanks(default_value)), buffer, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int default_value, const char* file_name) {
  if (!section || !key) return static_cast<UINT>(default_value);
  std::string value = win::ReadProfile(FileNameOf(file_name)).Get(section, key).value_or("");
  if (value.empty()) return static_cast<UINT>(default_value);
  size_t at = 0;
  bool negative = value[0] == '-';
  if (negative || value[0] == '+') ++at;
  UINT number = 0;
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
    // Reading stops at the first character that is no digit, and unsigned arithmetic wraps on
    // overflow. "-5x" gives 5 here and 4294967291 after the negation.
    number = number * 10 + static_cast<UINT>(value[at] - '0');
  }
  return negative ? 0u - number : number;
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file_name) {
  if (!section) return TRUE;
  // The edit may capture by reference because ChangeProfile runs it before returning.
  DWORD error = win::ChangeProfile(FileNameOf(file_name), [&](win::IniText& ini) {
    if (!key) {
      ini.RemoveSection(section);
    } else if (!value) {
      ini.Remove(section, key);
    } else {
      ini.Set(section, key, value);
    }
  });
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

DWORD GetProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                        DWORD size) {
  return GetPrivateProfileStringA(section, key, default_value, buffer, size, kUserProfile);
}

BOOL WriteProfileStringA(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, kUserProfile);
}
