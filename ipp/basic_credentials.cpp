#include "ipp/basic_credentials.h"

#include <cups/http.h>

#include <vector>

namespace {

constexpr char kScheme[] = "Basic ";

}  // namespace

bool ParseBasicCredentials(const std::string& field, BasicCredentials* credentials) {
  if (field.rfind(kScheme, 0) != 0) return false;
  const std::string encoded = field.substr(sizeof kScheme - 1);
  std::vector<char> decoded(encoded.size() + 1);
  int length = static_cast<int>(decoded.size());
  if (!httpDecode64_2(decoded.data(), &length, encoded.c_str())) return false;
  const std::string plain(decoded.data(), length);
  const size_t colon = plain.find(':');
  if (colon == std::string::npos || colon == 0 || plain.find('\0') != std::string::npos) return false;
  credentials->user = plain.substr(0, colon);
  credentials->password = plain.substr(colon + 1);
  return true;
}
