// Hidden windows whose messages go to a method of an object: what a non-visual component
// uses to be found by class and caption and to receive messages from other programs.
#pragma once

#include <functional>

#include "platform/win/windows/win_messages.h"

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// Handles every message of the window; what it does not handle it hands to DefWindowProcA
// itself, storing the result in Message.Result. An error it raises goes to the application's
// standard error display, and the message's result is what Message.Result holds then.
using TWndMethod = std::function<void(TMessage& Message)>;

// The class of those windows.
constexpr const char* kUtilWindowClass = "TPUtilWindow";

// A top-level pop-up window of class "TPUtilWindow" without caption or owner, belonging to the
// calling thread; 0 when it cannot be created (the last error tells why).
HWND AllocateHWnd(TWndMethod method);
// Destroys such a window; its method is not called any more.
void DeallocateHWnd(HWND window);
