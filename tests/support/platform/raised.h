// What an action raised, as one comparable value: the exception's class and its message.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>

namespace test_support {

struct Raised {
  std::string type;  // the class name; empty when nothing was raised
  std::string message;

  friend bool operator==(const Raised&, const Raised&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Raised& raised) {
    return out << (raised.type.empty() ? "nothing" : raised.type + " \"" + raised.message + "\"");
  }
};

std::string ClassName(const std::type_info& type);

template <class E>
Raised Raises(const std::string& message) {
  return {ClassName(typeid(E)), message};
}
inline Raised RaisesNothing() { return {}; }

// Runs the action and tells what it raised.
Raised RaisedBy(const std::function<void()>& action);

}  // namespace test_support
