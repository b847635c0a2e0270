// The sockets that message queues meet through: a listening socket per queue, named in a folder
// of the machine, and one connection per pair of queues, keeping packet boundaries.
#pragma once

#include <filesystem>
#include <string>

#include "platform/win/base/unique_fd.h"

namespace win {

// Listens as `name` in `folder`, replacing a socket file left by an ended thread. The socket
// and the connections it accepts do not wait and are not inherited by started programs.
// Invalid on failure.
UniqueFd ListenAt(const std::filesystem::path& folder, const std::string& name);

// Connects to `name` in `folder` without waiting. Invalid on failure, with errno: ENOENT or
// ECONNREFUSED when nobody listens there, EAGAIN when the listener has too many callers waiting.
UniqueFd ConnectTo(const std::filesystem::path& folder, const std::string& name);

// Accepts one waiting caller; invalid when none waits.
UniqueFd AcceptFrom(int listening);

}  // namespace win
