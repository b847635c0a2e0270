// The run time's exception classes: the base class with its message, and the errors that the
// run time itself raises for failed input/output and exhausted memory.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// A failed file operation; ErrorCode is the run time's input/output error number.
class EInOutError : public Exception {
 public:
  EInOutError(std::string message, int error_code) : Exception(std::move(message)), ErrorCode(error_code) {}

  int ErrorCode;
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};
