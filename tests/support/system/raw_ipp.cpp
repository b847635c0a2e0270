#include "tests/support/system/raw_ipp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

std::string Short(size_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)}; }

bool SendAll(int fd, const std::string& data) {
  for (size_t at = 0; at < data.size();) {
    const ssize_t sent = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

std::string StatusLine(int fd, int timeout_ms) {
  std::string response;
  pollfd wait = {fd, POLLIN, 0};
  while (response.find("\r\n") == std::string::npos && poll(&wait, 1, timeout_ms) == 1) {
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    response.append(buffer, static_cast<size_t>(got));
  }
  const size_t end = response.find("\r\n");
  return end == std::string::npos ? "" : response.substr(0, end);
}

}  // namespace

std::string IppAttribute(int tag, const std::string& name, const std::string& value) {
  return static_cast<char>(tag) + Short(name.size()) + name + Short(value.size()) + value;
}

std::string IppRequest(int operation, const std::string& uri, const std::string& extra) {
  return std::string("\x02\x00", 2) + Short(operation) + std::string("\x00\x00\x00\x01", 4) + '\x01' +
         IppAttribute(0x47, "attributes-charset", "utf-8") +
         IppAttribute(0x48, "attributes-natural-language", "en") + IppAttribute(0x45, "printer-uri", uri) +
         extra + '\x03';
}

std::string PostIpp(const std::string& port, const std::string& body, int timeout_ms, PostEnd end,
                    size_t sent) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string status;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string head =
        "POST /ipp/print HTTP/1.1\r\nHost: localhost:" + port +
        "\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const std::string part = end == PostEnd::kWhole ? body : body.substr(0, sent);
    if (SendAll(fd, head + part)) {
      if (end == PostEnd::kDropped) shutdown(fd, SHUT_WR);
      status = StatusLine(fd, timeout_ms);
    }
  }
  close(fd);
  return status;
}

}  // namespace test_support
