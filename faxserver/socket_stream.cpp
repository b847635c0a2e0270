#include "faxserver/socket_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "faxserver/error.h"

namespace faxserver {

namespace {

std::string Seconds(std::chrono::milliseconds timeout) {
  const auto count = timeout.count();
  return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

// Connects the non-blocking socket `fd` within `timeout`; 0 or the errno.
int ConnectWithin(int fd, const addrinfo& to, std::chrono::milliseconds timeout) {
  if (connect(fd, to.ai_addr, to.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd waiting{fd, POLLOUT, 0};
  int ready = poll(&waiting, 1, static_cast<int>(timeout.count()));
  if (ready == 0) return ETIMEDOUT;
  if (ready < 0) return errno;
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
  return error;
}

std::string NumericHost(const addrinfo& address) {
  char host[NI_MAXHOST] = {};
  getnameinfo(address.ai_addr, address.ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
  return host;
}

}  // namespace

SocketStream::SocketStream(const ServerAddress& address, std::chrono::milliseconds timeout)
    : address_(address), timeout_(timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (int error = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); error != 0)
    throw Error("cannot find the fax server " + address.host + ": " + gai_strerror(error));
  int last_error = 0;
  for (addrinfo* each = found; each && fd_ < 0; each = each->ai_next) {
    int fd = socket(each->ai_family, each->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, each->ai_protocol);
    if (fd < 0) {
      last_error = errno;
      continue;
    }
    last_error = ConnectWithin(fd, *each, timeout);
    if (last_error == 0) {
      fd_ = fd;
      peer_host_ = NumericHost(*each);
    } else {
      close(fd);
    }
  }
  freeaddrinfo(found);
  if (fd_ < 0) {
    throw Error(
        "cannot reach the fax server " + address.ToString() + ": " +
        (last_error == ETIMEDOUT ? "no answer within " + Seconds(timeout) : std::strerror(last_error)));
  }
}

SocketStream::~SocketStream() {
  if (fd_ >= 0) close(fd_);
}

void SocketStream::Wait(short events, const char* doing) {
  pollfd waiting{fd_, events, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, static_cast<int>(timeout_.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready == 0)
    throw Error("the fax server " + address_.ToString() + " stopped " + doing + " (nothing for " +
                Seconds(timeout_) + ")");
  if (ready < 0) throw Error(std::string("cannot wait for the fax server: ") + std::strerror(errno));
}

bool SocketStream::Fill() {
  Wait(POLLIN, "answering");
  char bytes[16384];
  ssize_t got;
  do {
    got = recv(fd_, bytes, sizeof bytes, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0)
    throw Error("the connection to the fax server " + address_.ToString() +
                " broke: " + std::strerror(errno));
  buffer_.append(bytes, static_cast<size_t>(got));
  return got > 0;
}

std::string SocketStream::ReadLine(size_t limit) {
  size_t end;
  while ((end = buffer_.find('\n')) == std::string::npos) {
    if (buffer_.size() > limit)
      throw Error("the fax server " + address_.ToString() + " answered a line too long for its protocol");
    if (!Fill()) throw Error("the fax server " + address_.ToString() + " closed the connection");
  }
  std::string line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit)
    throw Error("the fax server " + address_.ToString() + " answered a line too long for its protocol");
  return line;
}

std::string SocketStream::ReadToEnd(size_t limit) {
  while (Fill()) {
    if (buffer_.size() > limit)
      throw Error("the fax server " + address_.ToString() + " sent more than " + std::to_string(limit >> 20) +
                  " MB");
  }
  return std::move(buffer_);
}

void SocketStream::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    Wait(POLLOUT, "taking data");
    ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent < 0)
      throw Error("the connection to the fax server " + address_.ToString() +
                  " broke: " + std::strerror(errno));
    done += static_cast<size_t>(sent);
  }
}

void SocketStream::FinishWriting() { shutdown(fd_, SHUT_WR); }

}  // namespace faxserver
