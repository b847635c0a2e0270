/*
 * Polls for a named object, a window or a semaphore depending on the system, to learn whether the
 * client is up, and starts a headless client that is handed over after this wait.
 */
#include "tests/support/system/client_listens.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ovx/notification_protocol.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/wait_until.h"

namespace test_support {

namespace {

bool Listens(bool nt) {
  if (!nt) return FindWindowA(kClientWindowClass, kClientIdleCaption) != 0;
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, kClientSemaphoreName);
  // Existence is all that counts; closing at once keeps the repeated polls from piling up handles.
  if (semaphore) CloseHandle(semaphore);
  return semaphore != 0;
}

}  // namespace

bool WaitUntilClientListens(bool nt) {
  return WaitUntil([nt] { return Listens(nt); }, std::chrono::seconds(10), std::chrono::milliseconds(5));
}

std::unique_ptr<BackgroundProgram> StartHeadlessClient(const TempMachine& machine) {
  auto client = std::make_unique<BackgroundProgram>(
      std::vector<std::string>{ProgramPath("kelvofax"), "--machine", machine.Dir().string(), "--headless"});
  // A timeout records a test failure without throwing, so the caller still receives the process
  // object.
  EXPECT_TRUE(WaitUntilClientListens(machine.Nt()));
  return client;
}

}  // namespace test_support
