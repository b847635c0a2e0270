// The errors of the component library's streams, which saving a picture to a file raises too.
#pragma once

#include "platform/vcl/exceptions.h"

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// "Cannot create file NAME".
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// "Stream write error".
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
