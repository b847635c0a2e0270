// The printer application behind a real CUPS scheduler, as a desktop prints to it: a private
// cupsd of the test's own, the queue added with `lpadmin -m everywhere`, its options as
// `lpoptions -l` lists them, a PDF printed with `lp` at fine and at standard resolution.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

#include "ipp/free_port.h"
#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"
#include "tests/support/system/private_cupsd.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

// `lpoptions -l` as a map from each option's keyword to its choices, the default marked "*".
std::map<std::string, std::string> OptionsListed(const std::string& output) {
  std::map<std::string, std::string> options;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) options[line.substr(0, line.find('/'))] = line.substr(colon + 2);
  }
  return options;
}

TEST(CupsQueueTest, LpPrintsAPdfThroughAnEverywhereQueueIntoTheFaxFolder) {
  FaxMachine machine;
  auto client = StartHeadlessClient(machine);
  PrinterApplication printer(machine.Dir());
  const fs::path cups_dir = MakeTempDir("kf-cupsd");
  {
    PrivateCupsd cupsd(cups_dir, ipp::FreePort());
    if (!cupsd.Started()) GTEST_SKIP() << "cupsd did not start here: " << cupsd.Log();
    // CUPS asks the printer what it can and writes the queue's PPD from the answer.
    const ProgramResult added =
        cupsd.Run({"/usr/sbin/lpadmin", "-p", "Print-to-Fax", "-E", "-v", printer.Uri(), "-m", "everywhere"});
    ASSERT_EQ(added.status, 0) << added.err << cupsd.Log();

    // Fine and standard resolution are the queue's print qualities (draft is standard); the
    // papers are plain, the default marked. (CUPS' queues have no orientation option: lp's
    // -o landscape and orientation-requested go to the printer as they are.) cupsd serves the
    // queue's PPD a moment after lpadmin returns.
    ProgramResult listed;
    EXPECT_TRUE(WaitUntil(
        [&] {
          listed = cupsd.RunOverTcp({"/usr/bin/lpoptions", "-p", "Print-to-Fax", "-l"});
          return !listed.out.empty();
        },
        10s))
        << listed.err;
    std::map<std::string, std::string> options = OptionsListed(listed.out);
    EXPECT_EQ(options["cupsPrintQuality"], "Draft *Normal High") << listed.out;
    EXPECT_NE(options["PageSize"].find("A4"), std::string::npos) << listed.out;
    EXPECT_NE(options["PageSize"].find("*"), std::string::npos) << listed.out;
    EXPECT_EQ(options["PageSize"].find("Borderless"), std::string::npos) << listed.out;

    const ProgramResult printed = cupsd.Run({"/usr/bin/lp", "-d", "Print-to-Fax", "-t", "Sent through CUPS",
                                             PrintDocuments(machine.Dir()).Pdf()});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const JobState job = printer.WaitForJob(1);
    EXPECT_EQ(job.state, "completed") << job.message << cupsd.Log();
    EXPECT_TRUE(
        WaitUntil([&] { return ParseOvx(ReadFileBytes(machine.Host("D:\\Default.ovx"))).valid; }, 10s));
    const OvxFile fine = ParseOvx(ReadFileBytes(machine.Host("D:\\Default.ovx")));
    ASSERT_EQ(fine.pageCount, 1);
    EXPECT_TRUE(fine.pages[0].flags & pfFine);

    // The queue's draft quality is the fax's standard resolution.
    ASSERT_EQ(cupsd
                  .Run({"/usr/bin/lp", "-d", "Print-to-Fax", "-t", "standard", "-o", "cupsPrintQuality=Draft",
                        PrintDocuments(machine.Dir()).Pdf()})
                  .status,
              0);
    EXPECT_EQ(printer.WaitForJob(2).state, "completed");
    const OvxFile standard =
        ParseOvx(ReadFileBytes(machine.Dir() / "kelvofax-printer-faxes" / "2-standard.ovx"));
    ASSERT_EQ(standard.pageCount, 1);
    EXPECT_FALSE(standard.pages[0].flags & pfFine);
  }
  fs::remove_all(cups_dir);
}

// CUPS learns the printer's state from the jobs it sends: after a job that found no client, the
// queue shows the printer's warning, and after one that reached a client again, none.
TEST(CupsQueueTest, TheQueueShowsWhileNoClientReceives) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  const fs::path cups_dir = MakeTempDir("kf-cupsd");
  {
    PrivateCupsd cupsd(cups_dir);
    if (!cupsd.Started()) GTEST_SKIP() << "cupsd did not start here: " << cupsd.Log();
    ASSERT_EQ(
        cupsd.Run({"/usr/sbin/lpadmin", "-p", "Print-to-Fax", "-E", "-v", printer.Uri(), "-m", "everywhere"})
            .status,
        0);
    const fs::path pdf = PrintDocuments(machine.Dir()).Pdf();
    auto alerts = [&] {
      const std::string listed = cupsd.Run({"/usr/bin/lpstat", "-l", "-p"}).out;
      const size_t at = listed.find("Alerts: ");
      return at == std::string::npos ? listed : listed.substr(at + 8, listed.find('\n', at) - at - 8);
    };

    ASSERT_EQ(cupsd.Run({"/usr/bin/lp", "-d", "Print-to-Fax", pdf}).status, 0);
    EXPECT_EQ(printer.WaitForJob(1).state, "aborted");
    EXPECT_TRUE(WaitUntil([&] { return alerts() == "other-warning"; }, 10s)) << alerts();

    auto client = StartHeadlessClient(machine);
    ASSERT_EQ(cupsd.Run({"/usr/bin/lp", "-d", "Print-to-Fax", pdf}).status, 0);
    EXPECT_EQ(printer.WaitForJob(2).state, "completed");
    EXPECT_TRUE(WaitUntil([&] { return alerts() == "none"; }, 10s)) << alerts();
  }
  fs::remove_all(cups_dir);
}

}  // namespace
