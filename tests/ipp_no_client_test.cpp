// Before a job is sent, kelvofax-printer (in a process of its own over a fresh machine) says
// whether a client receives its faxes, as ipptool, CUPS' lpstat and its home page show it: the
// real client started and stopped beside it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/printer_application.h"

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr char kNoClientMessage[] =
    "No client is receiving faxes: start kelvofax on the fax printer's machine, else every job ends aborted "
    "(its fax is kept with the job).";

class IppNoClientTest : public ::testing::TestWithParam<const char*> {
 protected:
  bool HomePageSaysNoClient() const {
    return RunProgram({"/usr/bin/curl", "-s", printer_.WebUri()})
               .out.find("No client is receiving faxes: start") != std::string::npos;
  }
  bool ReasonsBecome(const std::string& reasons) const {
    return WaitUntil([&] { return printer_.PrinterAttribute("printer-state-reasons") == reasons; }, 1s, 0ms);
  }

  FaxMachine machine_{GetParam()};
  PrinterApplication printer_{machine_.Dir()};
};

// The real client coming and going: the printer's state follows at once.
TEST_P(IppNoClientTest, ThePrinterSaysWhileNoClientReceives) {
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-reasons"), "other-warning");
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-message"), kNoClientMessage);
  EXPECT_EQ(printer_.PrinterAttribute("printer-state"), "idle") << "jobs are taken all the same";
  EXPECT_TRUE(HomePageSaysNoClient());

  auto client = StartHeadlessClient(machine_);
  EXPECT_TRUE(ReasonsBecome("none"));
  EXPECT_NE(printer_.PrinterAttribute("printer-state-message"), kNoClientMessage);
  EXPECT_FALSE(HomePageSaysNoClient());

  client->Signal(SIGTERM);
  EXPECT_EQ(client->Wait(10), 0);
  EXPECT_TRUE(ReasonsBecome("other-warning"));
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-message"), kNoClientMessage);
}

// CUPS' own status listing of the printer shows the message and the reason.
TEST_P(IppNoClientTest, LpstatShowsTheMessage) {
  const ProgramResult listed =
      RunProgram({"/usr/bin/lpstat", "-h", "localhost:" + printer_.Port(), "-l", "-p"});
  EXPECT_NE(listed.out.find(kNoClientMessage), std::string::npos) << listed.out << listed.err;
  EXPECT_NE(listed.out.find("Alerts: other-warning"), std::string::npos) << listed.out;
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, IppNoClientTest, ::testing::Values("98", "xp"));

// A client that the 16-bit driver starts itself (its AutoExec setting) receives the fax: jobs
// will not fail, so the printer does not say they will.
TEST(IppNoClientAutoExecTest, AnAutoExecThatStartsAClientCounts) {
  FaxMachine machine("98");
  machine.Write("C:\\WINDOWS\\OVXPDENG.INI", "[Settings]\r\nAutoExec=" + ProgramPath("kelvofax") + "\r\n");
  PrinterApplication printer(machine.Dir());
  EXPECT_EQ(printer.PrinterAttribute("printer-state-reasons"), "none");
  EXPECT_NE(printer.PrinterAttribute("printer-state-message"), kNoClientMessage);
}

}  // namespace
