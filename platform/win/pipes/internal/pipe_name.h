// Pipe names: "\\.\pipe\NAME" is the socket <machine>/pipe/NAME. Names match without regard to
// case; NAME holds no path separator and is not "." or "..", so it never leaves the folder.
#pragma once

#include <sys/un.h>

#include <optional>
#include <string>

#include "platform/win/base/win_types.h"

namespace win {

struct PipeName {
  std::string name;  // NAME as given
  std::string key;   // the file name of the pipe's record: NAME in lower case, escaped
};

// ERROR_BAD_NETPATH for a pipe of another machine ("\\HOST\pipe\NAME"), ERROR_INVALID_NAME for
// anything else that is not a pipe name.
std::optional<PipeName> ParsePipeName(const char* text, DWORD* error);

// True when the text names a pipe, of this machine or another.
bool LooksLikePipeName(const char* text);

// The host path of the socket for NAME; ERROR_FILENAME_EXCED_RANGE when a socket address
// cannot hold it.
std::optional<std::string> SocketPath(const std::string& name, DWORD* error);

// The socket address of a path that SocketPath gave.
sockaddr_un SocketAddress(const std::string& path);

}  // namespace win
