// Whether the head of a plain HTTP request (its request line and fields, as far as they came)
// asks PAPPL to turn the connection into TLS in place (RFC 2817), as CUPS' clients do when told
// 426 Upgrade Required: PAPPL upgrades exactly when "Connection" is "Upgrade" and "Upgrade"
// names a TLS version, so that is what is asked here.
#pragma once

#include <string_view>

namespace ipp {

bool AsksForTls(std::string_view head);

}  // namespace ipp
