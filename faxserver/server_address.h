// Where a fax server listens: a host name or address and a TCP port (HylaFAX's 4559 unless
// given).
#pragma once

#include <cstdint>
#include <string>

namespace faxserver {

inline constexpr uint16_t kDefaultPort = 4559;

struct ServerAddress {
  std::string host;
  uint16_t port = kDefaultPort;

  // "host:port", an IPv6 address in brackets.
  std::string ToString() const;
};

// "HOST", "HOST:PORT", "[V6ADDRESS]" or "[V6ADDRESS]:PORT"; `port` where the text names none.
// Throws Error for an empty host or a port that is not 1 to 65535.
ServerAddress ParseServerAddress(const std::string& text, uint16_t port = kDefaultPort);

}  // namespace faxserver
