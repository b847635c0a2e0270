#include "tests/support/system/client_listens.h"

#include <gtest/gtest.h>

#include <chrono>

#include "printing/fax_receiver.h"
#include "tests/support/platform/wait_until.h"

namespace test_support {

bool WaitUntilClientListens() {
  return WaitUntil(printing::ClientListens, std::chrono::seconds(10), std::chrono::milliseconds(5));
}

std::unique_ptr<BackgroundProgram> StartHeadlessClient(const TempMachine& machine) {
  auto client = std::make_unique<BackgroundProgram>(
      std::vector<std::string>{ProgramPath("kelvofax"), "--machine", machine.Dir().string(), "--headless"});
  EXPECT_TRUE(WaitUntilClientListens());
  return client;
}

}  // namespace test_support
