/*
 * Opens the Unix sockets that queues listen on, connect with and accept from. Listening and
 * connecting both build their address from a folder and a name first, with a detour for long
 * paths, and then use a fresh non-blocking socket. Failures come back as an invalid descriptor.
 */
#include "platform/win/windows/internal/queue_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace win {

namespace fs = std::filesystem;

namespace {

// A socket address for folder/name. A path longer than a socket address holds is reached
// through the descriptor of its open folder, which `folder_fd` keeps open meanwhile.
bool SocketAddress(const fs::path& folder, const std::string& name, sockaddr_un* address,
                   UniqueFd* folder_fd) {
  *address = {};
  address->sun_family = AF_UNIX;
  std::string path = (folder / name).string();
  // Strictly less, to leave room for the terminating zero.
  if (path.size() < sizeof address->sun_path) {
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
  }
  *folder_fd = UniqueFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd->Valid()) return false;
  // This path leads through the open descriptor, so the caller must keep folder_fd alive until its
  // bind or connect is done.
  int n = std::snprintf(address->sun_path, sizeof address->sun_path, "/proc/self/fd/%d/%s", folder_fd->Get(),
                        name.c_str());
  // snprintf returns the full length even when it cuts; a cut path would name another file.
  if (n < 0 || static_cast<size_t>(n) >= sizeof address->sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

UniqueFd NewSocket() { return UniqueFd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

}  // namespace

UniqueFd ListenAt(const fs::path& folder, const std::string& name) {
  sockaddr_un address;
  UniqueFd folder_fd;
  if (!SocketAddress(folder, name, &address, &folder_fd)) return UniqueFd();
  UniqueFd fd = NewSocket();
  if (!fd.Valid()) return fd;
  // bind fails with EADDRINUSE while a file of that name exists, even when nobody listens on it.
  unlink(address.sun_path);
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd.Get(), 64) != 0) {
    return UniqueFd();
  }
  return fd;
}

UniqueFd ConnectTo(const fs::path& folder, const std::string& name) {
  sockaddr_un address;
  UniqueFd folder_fd;
  if (!SocketAddress(folder, name, &address, &folder_fd)) return UniqueFd();
  UniqueFd fd = NewSocket();
  if (!fd.Valid()) return fd;
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Closing the descriptor may change errno, which callers read to tell a busy listener from an
    // absent one.
    int error = errno;
    fd.Reset();
    errno = error;
  }
  return fd;
}

UniqueFd AcceptFrom(int listening) {
  // On Linux an accepted socket does not inherit these flags from the listening one.
  return UniqueFd(accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

}  // namespace win
