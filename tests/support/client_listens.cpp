/*
 * Waits for a client to become ready by probing every 5 ms for the object that shows it: its named
 * semaphore when `nt` is set, otherwise a window with its class and idle caption.
 */
#include "tests/support/client_listens.h"

#include <chrono>
#include <thread>

#include "client/core/notification_protocol.h"
#include "platform/win/handle_api.h"
#include "platform/win/synch_api.h"
#include "platform/win/win_messages.h"

namespace test_support {

namespace {

bool Listens(bool nt) {
  if (!nt) return FindWindowA(kClientWindowClass, kClientIdleCaption) != 0;
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, kClientSemaphoreName);
  if (semaphore) CloseHandle(semaphore);
  return semaphore != 0;
}

}  // namespace

bool WaitUntilClientListens(bool nt) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Listens(nt)) {
    // The time is checked only after a failed probe, so a client found late still counts.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace test_support
