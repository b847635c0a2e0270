/*
 * Turns a thrown exception into its readable class name and message, so that tests can compare it
 * with what they expect.
 */
#include "tests/support/platform/raised.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

namespace test_support {

std::string ClassName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates the name with malloc, hence the release by free.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 ? name.get() : type.name();
}

Raised RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& exception) {
    // typeid on the reference gives the thrown class, such as std::runtime_error, not the caught
    // base. Anything not derived from std::exception passes through to the caller.
    return {ClassName(typeid(exception)), exception.what()};
  }
  return {};
}

}  // namespace test_support
