/*
 * Polls a condition against the steady clock; the condition comes before the deadline check, so
 * even a zero limit tests it once.
 */
#include "tests/support/platform/wait_until.h"

#include <thread>

namespace test_support {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds step) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace test_support
