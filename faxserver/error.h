// What every call of the fax server client throws when it cannot do its part: one line that
// says why, fit to show a user as it stands (never holding a password).
#pragma once

#include <stdexcept>
#include <string>

namespace faxserver {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace faxserver
