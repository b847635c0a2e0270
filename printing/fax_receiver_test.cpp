// Who would take a fax printed now, when no client listens: the program the 16-bit driver's
// AutoExec setting starts, when it can be started. (A listening client: tests/ipp_no_client_test.)
#include "printing/fax_receiver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/platform/temp_machine.h"

namespace printing {

namespace {

TEST(FindFaxReceiver, WithoutAClientOnlyAnAutoExecThatStartsCounts) {
  const struct {
    const char* windows;
    const char* settings;  // OVXPDENG.INI, none when null
    FaxReceiver expected;
  } cases[] = {
      {"98", nullptr, FaxReceiver::kNone},
      {"98", "[Settings]\r\nAutoExec=C:\\WINDOWS\\START.EXE\r\n", FaxReceiver::kAutoExec},
      {"98", "[Settings]\r\nAutoExec=C:\\WINDOWS\\GONE.EXE\r\n", FaxReceiver::kNone},
      {"98", "[Settings]\r\nAutoExec=\r\nTimeout=5\r\n", FaxReceiver::kNone},
      // The NT printing side starts nothing.
      {"xp", "[Settings]\r\nAutoExec=C:\\WINDOWS\\START.EXE\r\n", FaxReceiver::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.windows) + " " + (c.settings ? c.settings : "no settings"));
    test_support::TempMachine machine(c.windows);
    machine.Write("C:\\WINDOWS\\START.EXE", "#!/bin/sh\n");
    chmod(machine.Host("C:\\WINDOWS\\START.EXE").c_str(), 0755);
    if (c.settings) machine.Write("C:\\WINDOWS\\OVXPDENG.INI", c.settings);
    EXPECT_FALSE(ClientListens());
    EXPECT_EQ(FindFaxReceiver(), c.expected);
  }
}

}  // namespace

}  // namespace printing
