// Who would take a fax printed now, when no client listens: the program the 16-bit driver's
// AutoExec setting starts, when it can be started; and a client's window also while it is busy.
#include "printing/fax_receiver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ovx/notification_protocol.h"
#include "platform/win/windows/win_messages.h"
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

// The client's hidden window (here the test's own), idle and while it takes a fax.
TEST(ClientListens, TheClientsWindowCountsWhileItTakesAFax) {
  test_support::TempMachine machine("98");
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.lpszClassName = kClientWindowClass;
  RegisterClassA(&window_class);
  HWND window =
      CreateWindowExA(0, kClientWindowClass, kClientIdleCaption, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(ClientListens());
  ASSERT_TRUE(SetWindowTextA(window, "Quarterly report.doc"));
  EXPECT_TRUE(ClientListens());
  EXPECT_EQ(FindFaxReceiver(), FaxReceiver::kClient);
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(ClientListens());
}

}  // namespace

}  // namespace printing
