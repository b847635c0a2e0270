#include "ipp/tls_upgrade.h"

#include <strings.h>

#include <string>

namespace ipp {

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The value of the field, or empty; the head's fields end at its first empty line.
std::string_view FieldOf(std::string_view head, std::string_view name) {
  size_t at = head.find('\n');
  while (at != std::string_view::npos && at + 1 < head.size()) {
    const size_t end = head.find('\n', at + 1);
    const std::string_view line = head.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
    if (Trimmed(line).empty()) break;
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameText(line.substr(0, colon), name))
      return Trimmed(line.substr(colon + 1));
    at = end;
  }
  return {};
}

}  // namespace

bool AsksForTls(std::string_view head) {
  return SameText(FieldOf(head, "Connection"), "Upgrade") &&
         FieldOf(head, "Upgrade").find("TLS/") != std::string_view::npos;
}

}  // namespace ipp
