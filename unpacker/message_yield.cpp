#include "unpacker/message_yield.h"

#include "client/core/orv_error_codes.h"
#include "platform/win/windows/win_messages.h"

int32_t YieldToMessages() {
  MSG message;
  if (!PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) return kNoMessage;
  if (message.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return ecGotQuitMsg;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return kMessageHandled;
}
