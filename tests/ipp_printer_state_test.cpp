// The printer application's state outlasts a restart: the printing defaults chosen, the queued
// jobs, the job history and the job numbers, kept in its state file and spool folder in the
// machine folder, also when a run is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

// The answer of ipptool's operation.test for the operation on the job (0: on the printer).
std::string Operation(const PrinterApplication& printer, const std::string& operation, int job = 0) {
  return printer
      .Ipptool({"-d", "operation=" + operation, "-d", "job-id=" + std::to_string(job)},
               KF_SOURCE_DIR "/tests/ipptool/operation.test")
      .out;
}

bool Lists(const std::string& jobs, int job) {
  return jobs.find("job-id (integer) = " + std::to_string(job) + "\n") != std::string::npos;
}

int PrintHeld(const PrinterApplication& printer, const fs::path& file) {
  const ProgramResult held =
      printer.Ipptool({"-f", file.string()}, KF_SOURCE_DIR "/tests/ipptool/print-job-held.test");
  return std::atoi(IpptoolValue(held.out, "job-id").c_str());
}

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

// A job prints on a machine without the fax printer (it waits for one, printing), one waits
// behind it and one is held; the run is stopped as a user stops it, or killed. The next run has
// the waiting and the held job under their numbers, names and owner, and the one that was
// printing ended aborted; once the machine has its fax printer and client the waiting one
// prints, the held one once released; the next job takes the next number, and the spool folder (closed to
// others) keeps no document of an ended job.
TEST(IppPrinterStateTest, QueuedJobsOutlastAStopOrAKillAndPrintInTheirTurn) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    TempMachine machine;
    const fs::path text = PrintDocuments(machine.Dir()).Text("Queued.\n");
    auto printer = std::make_unique<PrinterApplication>(machine.Dir());
    const int printing = printer->Print(text, {"job-name=printing"});
    ASSERT_TRUE(WaitUntil([&] { return printer->Job(printing).state == "processing"; }, 10s));
    const int waiting = printer->Print(text, {"job-name=waiting"});
    const int held = PrintHeld(*printer, text);
    ASSERT_EQ(held, waiting + 1);
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(printer->Stop(signal, 20), signal == SIGKILL ? -1 : 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 7s);
    const fs::path spool = machine.Dir() / "kelvofax-printer-spool";
    struct stat info;
    ASSERT_EQ(stat(spool.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    printer = std::make_unique<PrinterApplication>(machine.Dir());
    const std::string jobs = Operation(*printer, "Get-Jobs");
    EXPECT_TRUE(Lists(jobs, waiting)) << jobs;
    EXPECT_TRUE(Lists(jobs, held)) << jobs;
    const std::string attributes = Operation(*printer, "Get-Job-Attributes", waiting);
    EXPECT_EQ(IpptoolValue(attributes, "job-name"), "waiting");
    EXPECT_EQ(IpptoolValue(attributes, "job-originating-user-name"), "anonymous");
    EXPECT_EQ(attributes.find("Duplicate"), std::string::npos) << attributes;
    EXPECT_EQ(printer->Job(held).state, "pending-held");
    const JobState interrupted = printer->WaitForJob(printing, 10s);
    EXPECT_EQ(interrupted.state, "aborted");
    // A stopped run says why itself; PAPPL keeps no job's message over a restart.
    if (signal == SIGKILL) {
      EXPECT_EQ(interrupted.message, "the printer application stopped while the job printed; print it again");
    }

    // The client first: a fax that no client receives ends its job aborted.
    auto client = StartHeadlessClient(machine);
    PlaceFaxDriver(machine);
    EXPECT_EQ(printer->WaitForJob(waiting).state, "completed");
    EXPECT_EQ(printer->Job(held).state, "pending-held");
    Operation(*printer, "Release-Job", held);
    EXPECT_EQ(printer->WaitForJob(held).state, "completed");
    EXPECT_EQ(printer->Print(text), held + 1);
    EXPECT_EQ(printer->WaitForJob(held + 1).state, "completed");
    // PAPPL removes a job's document just after the job has ended.
    EXPECT_TRUE(WaitUntil([&] { return fs::is_empty(spool); }, 5s));
  }
}

// The machine's queue is one printer application's: a second one on it would print its jobs again.
TEST(IppPrinterStateTest, ASecondPrinterApplicationOnTheMachineIsRefused) {
  TempMachine machine;
  PrinterApplication first(machine.Dir());
  const ProgramResult second =
      RunProgram({ProgramPath("kelvofax-printer"), "--machine", machine.Dir().string(), "--port", "0"},
                 PrinterApplicationEnvironment());
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("another kelvofax-printer serves the machine"), std::string::npos) << second.err;
  EXPECT_EQ(first.PrinterAttribute("printer-state"), "idle");
}

}  // namespace
