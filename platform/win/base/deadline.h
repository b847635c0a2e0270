// A time-out in the platform's milliseconds (INFINITE: none), as poll() wants it.
#pragma once

#include <chrono>
#include <climits>

#include "platform/win/base/win_types.h"

namespace win {

class Deadline {
 public:
  static constexpr DWORD kNever = 0xFFFFFFFF;

  explicit Deadline(DWORD milliseconds)
      : infinite_(milliseconds == kNever), end_(Clock::now() + std::chrono::milliseconds(milliseconds)) {}

  bool Passed() const { return !infinite_ && Clock::now() >= end_; }

  // -1 for no time-out, else the milliseconds left, rounded up.
  int PollTimeout() const {
    if (infinite_) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    if (left <= 0) return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool infinite_;
  Clock::time_point end_;
};

}  // namespace win
