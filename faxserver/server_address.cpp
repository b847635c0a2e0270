#include "faxserver/server_address.h"

#include <charconv>

#include "faxserver/error.h"

namespace faxserver {

namespace {

uint16_t ParsePort(const std::string& text, const std::string& address) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
    throw Error("the fax server " + address + " has no valid port (1 to 65535)");
  return static_cast<uint16_t>(value);
}

}  // namespace

std::string ServerAddress::ToString() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

ServerAddress ParseServerAddress(const std::string& text, uint16_t port) {
  ServerAddress address{text, port};
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) throw Error("the fax server " + text + " lacks its closing ]");
    address.host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') throw Error("the fax server " + text + " is not HOST[:PORT]");
  } else if (size_t colon = text.find(':'); colon != std::string::npos) {
    address.host = text.substr(0, colon);
    rest = text.substr(colon);
  }
  if (!rest.empty()) address.port = ParsePort(rest.substr(1), text);
  if (address.host.empty()) throw Error("no fax server is named (--server HOST[:PORT])");
  return address;
}

}  // namespace faxserver
