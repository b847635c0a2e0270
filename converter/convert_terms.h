// What a caller of the converter names, also through its program module: the resolution of the
// fax made and the inputs that could not be converted.
#pragma once

#include <cstdint>
#include <string>

namespace converter {

enum class Resolution { kFine, kStandard };  // 196 or 98 lines an inch, 204 pixels an inch across

// An input that could not be converted, and why.
struct InputFailure {
  std::string input;
  int32_t code;
  std::string reason;  // the code's text, and the details when the reader gave any
};

}  // namespace converter
