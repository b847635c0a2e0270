/*
 * Helps keep named kernel objects as host files: one folder per kind under the machine's folder,
 * file names made from object names, and host errors turned into Windows ones.
 */
#include "platform/win/kernel/kernel_names.h"

#include <cerrno>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"

namespace win {

namespace {

constexpr size_t kLongestEscapedName = 200;

// '%' is not kept, so an escaped name cannot be mistaken for a plain one.
bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::optional<std::filesystem::path> KernelFolder(const std::string& kind) {
  std::filesystem::path folder = CurrentMachine().Dir() / "kernel" / kind;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  return folder;
}

// "a\b" becomes "a%5Cb". The limit applies after escaping: 66 escaped bytes make 198 characters
// and fit, 67 make 201 and give nullopt.
std::optional<std::string> EscapedName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : name) {
    if (KeptAsIs(c)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  if (escaped.size() > kLongestEscapedName) return std::nullopt;
  return escaped;
}

DWORD ErrorFromErrno(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
    case ENOBUFS:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

}  // namespace win
