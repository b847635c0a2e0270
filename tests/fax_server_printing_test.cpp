// A job printed to the printer application with a recipient's number goes on to the fax server
// (a real HylaFAX server of the test's own, without modems: its jobs wait), through plain IPP
// and through CUPS with `lp -o fax-number=...`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/hylafax_server.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"
#include "tests/support/system/private_cupsd.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class FaxServerPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.NotStarted().empty()) GTEST_SKIP() << server_.NotStarted();
    machine_ = std::make_unique<FaxMachine>();
    machine_->Write("C:\\WINDOWS\\kelvofax.ini",
                    "[FaxServer]\r\nServer=" + server_.Address() + "\r\nUser=anna\r\n");
    client_ = StartHeadlessClient(*machine_);
    printer_ = std::make_unique<PrinterApplication>(machine_->Dir());
  }
  std::string Jobs() const {
    return RunProgram({ProgramPath("kelvofax"), "--machine", machine_->Dir().string(), "jobs"}).out;
  }

  HylafaxServer server_;  // first: the test's process enters its network first
  std::unique_ptr<FaxMachine> machine_;
  std::unique_ptr<BackgroundProgram> client_;
  std::unique_ptr<PrinterApplication> printer_;
};

TEST_F(FaxServerPrintingTest, AJobWithANumberIsCompletedWhenTheServerTookItAbortedWithItsReason) {
  EXPECT_NE(printer_->PrinterAttribute("job-creation-attributes-supported").find("fax-number"),
            std::string::npos);

  const fs::path text = PrintDocuments(machine_->Dir()).Pdf();
  int job = printer_->Print(text, {"fax-number=5551234"}, "print-job-fax-number.test");
  JobState state = printer_->WaitForJob(job);
  EXPECT_EQ(state.state, "completed") << state.message << server_.Log();
  EXPECT_EQ(state.message, "1 page printed to the fax printer, sent as fax server job 1");
  EXPECT_NE(Jobs().find("1      waiting  5551234"), std::string::npos) << Jobs();

  job = printer_->Print(text, {"fax-number=#"}, "print-job-fax-number.test");
  state = printer_->WaitForJob(job);
  EXPECT_EQ(state.state, "aborted");
  EXPECT_EQ(state.message,
            "not sent to #: the fax server " + server_.Address() +
                " refused the fax to #: REJECT: Unable to convert dial string to canonical format");

  // Without a number nothing changes: the fax is only handed over.
  job = printer_->Print(text, {}, "print-job-options.test");
  state = printer_->WaitForJob(job);
  EXPECT_EQ(state.message, "1 page printed to the fax printer");
}

// CUPS hands every -o option on to the printer in a queue without a model of its own; a queue
// made with -m everywhere passes only the options of the PPD it writes.
TEST_F(FaxServerPrintingTest, LpThroughCupsPassesTheNumber) {
  const fs::path cups_dir = MakeTempDir("kf-cupsd");
  {
    PrivateCupsd cupsd(cups_dir);
    if (!cupsd.Started()) GTEST_SKIP() << "cupsd did not start here: " << cupsd.Log();
    const ProgramResult added =
        cupsd.Run({"/usr/sbin/lpadmin", "-p", "Print-to-Fax", "-E", "-v", printer_->Uri()});
    ASSERT_EQ(added.status, 0) << added.err << cupsd.Log();
    const ProgramResult printed = cupsd.Run({"/usr/bin/lp", "-d", "Print-to-Fax", "-o",
                                             "fax-number=+15551234", PrintDocuments(machine_->Dir()).Pdf()});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const JobState state = printer_->WaitForJob(1);
    EXPECT_EQ(state.state, "completed") << state.message << cupsd.Log();
    EXPECT_EQ(state.message, "1 page printed to the fax printer, sent as fax server job 1");
  }
  fs::remove_all(cups_dir);
  EXPECT_NE(Jobs().find("+15551234"), std::string::npos) << Jobs();
}

}  // namespace
