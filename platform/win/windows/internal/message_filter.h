// Which messages a PeekMessageA or GetMessageA call takes.
#pragma once

#include "platform/win/windows/win_messages.h"

namespace win {

struct MessageFilter {
  HWND hwnd = 0;  // 0: any; HWND_THREAD_ONLY: messages without a window; else that window
  UINT min = 0;   // min and max both 0: every message
  UINT max = 0;

  bool Passes(HWND message_hwnd, UINT message) const {
    if (hwnd == HWND_THREAD_ONLY ? message_hwnd != 0 : hwnd != 0 && message_hwnd != hwnd) {
      return false;
    }
    return (min == 0 && max == 0) || (message >= min && message <= max);
  }
};

}  // namespace win
