// What the install sequences share: the outcome of the last sequence, the file it was missing,
// and the two exceptions of the version-aware copies.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/exceptions.h"

// The outcome code of the last install sequence (orv_error_codes.h: 0 or ecUni.../ecDrv...).
inline int32_t InstallOutcome = 0;
// The driver file that was not found (outcome -8090) or failed to copy (-8087).
inline std::string MissingFileName;

// The version-aware copy could not read the source file.
class NotFoundException : public Exception {
 public:
  using Exception::Exception;
};

// The version-aware copy failed for any other reason.
class CantCopyException : public Exception {
 public:
  using Exception::Exception;
};
