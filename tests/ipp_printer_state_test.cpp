// The printer application's state outlasts a restart: the printing defaults chosen, the job
// history and the job numbers, kept in its state file in the machine folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/platform/run_program.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(IppPrinterStateTest, DefaultsJobsAndJobNumbersOutlastARestart) {
  FaxMachine machine;
  auto client = StartHeadlessClient(machine);
  const fs::path text = PrintDocuments(machine.Dir()).Text("Kept.\n");
  // The defaults are the administrators' to set: over their socket.
  const AdminSocket socket;
  std::optional<PrinterApplication> printer(std::in_place, machine.Dir(), "",
                                            std::vector<std::pair<std::string, std::string>>{},
                                            std::vector<std::string>{"--socket", socket.Path()});
  const ProgramResult set =
      printer->Ipptool({"-d", "media=iso_a4_210x297mm"},
                       KF_SOURCE_DIR "/tests/ipptool/set-media-default.test", socket.PrinterUri());
  ASSERT_EQ(set.status, 0) << set.out;
  const int first = printer->Print(text, {"job-name=before the restart"});
  ASSERT_EQ(printer->WaitForJob(first).state, "completed");
  printer.reset();  // stopped as a user stops it
  EXPECT_TRUE(fs::exists(machine.Dir() / "kelvofax-printer.state"));

  printer.emplace(machine.Dir());
  EXPECT_EQ(printer->PrinterAttribute("media-default"), "iso_a4_210x297mm");
  EXPECT_EQ(printer->Job(first).state, "completed");
  const int second = printer->Print(text);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(printer->WaitForJob(second).state, "completed");
}

}  // namespace
