#include "ipp/free_port.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/win/base/unique_fd.h"

int FreePort() {
  const win::UniqueFd socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd.Valid()) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t size = sizeof address;
  if (bind(socket_fd.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(socket_fd.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}
