/*
 * Makes one pump call and turns its outcome into a result code, of which just the quit one is
 * negative.
 */
#include "unpacker/message_yield.h"

#include "pack/orv_error_codes.h"
#include "platform/win/windows/win_messages.h"

int32_t YieldToMessages() {
  switch (win::PumpOneMessage()) {
    case win::PumpResult::kQueueEmpty:
      return kNoMessage;
    case win::PumpResult::kQuit:
      return ecGotQuitMsg;
    case win::PumpResult::kDispatched:
      break;
  }
  return kMessageHandled;
}
