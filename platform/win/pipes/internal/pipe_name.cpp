/*
 * Turns the text of a pipe name into its parts, then into a socket path and address. ParsePipeName
 * cuts the text with Split, turns away other servers and names unfit for a file, and returns the
 * name as given beside a lower-case escaped key. SocketPath builds on the name as given, so two
 * spellings that differ in case share a key but not a path. SocketAddress copies without a length
 * check and relies on SocketPath having made it.
 */
#include "platform/win/pipes/internal/pipe_name.h"

#include <sys/socket.h>

#include <cstring>
#include <filesystem>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/kernel/kernel_names.h"

namespace win {

namespace {

constexpr size_t kLongestName = 256;

// Splits "\\SERVER\pipe\NAME"; false when the text has not that shape.
bool Split(const std::string& text, std::string* server, std::string* name) {
  if (text.rfind("\\\\", 0) != 0) return false;
  // In "\\.\pipe\Foo" the server starts at index 2, server_end is 3 and pipe_end is 8, which
  // leaves "." and "Foo". The name may still be empty or hold more backslashes here.
  size_t server_end = text.find('\\', 2);
  if (server_end == std::string::npos || server_end == 2) return false;
  size_t pipe_end = text.find('\\', server_end + 1);
  if (pipe_end == std::string::npos ||
      !EqualsNoCase(text.substr(server_end + 1, pipe_end - server_end - 1), "pipe")) {
    return false;
  }
  *server = text.substr(2, server_end - 2);
  *name = text.substr(pipe_end + 1);
  return true;
}

bool IsSafeFileName(const std::string& name) {
  return !name.empty() && name.size() <= kLongestName && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

bool LooksLikePipeName(const char* text) {
  std::string server, name;
  return text != nullptr && Split(text, &server, &name);
}

std::optional<PipeName> ParsePipeName(const char* text, DWORD* error) {
  std::string server, name;
  if (text == nullptr || !Split(text, &server, &name)) {
    *error = ERROR_INVALID_NAME;
    return std::nullopt;
  }
  // Tested before the name, so another host with a bad name still gives ERROR_BAD_NETPATH.
  if (server != ".") {
    *error = ERROR_BAD_NETPATH;  // pipes are never offered to, or reached on, other machines
    return std::nullopt;
  }
  std::optional<std::string> key = EscapedName(LowerAscii(name));
  if (!IsSafeFileName(name) || !key) {
    *error = ERROR_INVALID_NAME;
    return std::nullopt;
  }
  return PipeName{name, *key};
}

std::optional<std::string> SocketPath(const std::string& name, DWORD* error) {
  std::filesystem::path folder = CurrentMachine().Dir() / "pipe";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string path = (folder / name).string();
  // An equal length is refused too: the terminating null needs the last byte of sun_path.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return std::nullopt;
  }
  return path;
}

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace win
