// Waiting in tests for something another thread or process does.
#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Asks `done` every `step` until it is true (then true) or `limit` has passed (then false).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds step = std::chrono::milliseconds(10));

}  // namespace test_support
