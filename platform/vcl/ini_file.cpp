/*
 * Keeps settings as text and leaves all file work to the private profile functions. An integer
 * read fetches the string and parses it, and an integer write formats the number and takes the
 * string path, so a failed write raises its exception in one place. A read that finds nothing
 * usable gives the caller's default instead.
 */
#include "platform/vcl/ini_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/vcl/exceptions.h"
#include "platform/win/files/profile.h"

namespace {

constexpr DWORD kValueBufferSize = 2048;

// Strips one sign, then a "0x" or "$" prefix, and converts the rest. On false *value is left
// untouched.
bool ParseInteger(const std::string& text, int* value) {
  std::string digits = text;
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative || (!digits.empty() && digits[0] == '+')) digits.erase(0, 1);
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
    base = 16;
  } else if (digits.size() > 1 && digits[0] == '$') {
    digits.erase(0, 1);
    base = 16;
  }
  // strtoll skips leading blanks and takes a sign of its own, so "--5" would pass without this
  // test. A lone "-" is empty by now and fails too.
  if (digits.empty() || digits.find_first_of("+- \t") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  long long number = std::strtoll(digits.c_str(), &end, base);
  if (errno != 0 || *end != '\0') return false;
  if (negative) number = -number;
  // Hexadecimal numbers name bit patterns: $FFFFFFFF is -1.
  if (base == 16 && !negative && number <= 0xFFFFFFFFLL) number = static_cast<int32_t>(number);
  // 4294967296 fits a long long without setting errno, so the 32-bit range needs its own check.
  // The sign is already applied, which lets -2147483648 through.
  if (number < INT32_MIN || number > INT32_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& default_value) const {
  char buffer[kValueBufferSize];
  DWORD length = GetPrivateProfileStringA(section.c_str(), ident.c_str(), default_value.c_str(), buffer,
                                          kValueBufferSize, file_name_.c_str());
  return std::string(buffer, length);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), file_name_.c_str())) {
    throw Exception("Unable to write to " + file_name_);
  }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int default_value) const {
  int value = 0;
  // With "" as the fallback, a missing key and an empty value both fail to parse and give
  // default_value.
  return ParseInteger(ReadString(section, ident, ""), &value) ? value : default_value;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}
