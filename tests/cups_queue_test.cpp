// The printer application behind a real CUPS scheduler, as a desktop prints to it: a private
// cupsd of the test's own, the queue added with `lpadmin -m everywhere`, a PDF printed with `lp`.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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

TEST(CupsQueueTest, LpPrintsAPdfThroughAnEverywhereQueueIntoTheFaxFolder) {
  FaxMachine machine;
  auto client = StartHeadlessClient(machine);
  PrinterApplication printer(machine.Dir());
  const fs::path cups_dir = MakeTempDir("kf-cupsd");
  {
    PrivateCupsd cupsd(cups_dir);
    if (!cupsd.Started()) GTEST_SKIP() << "cupsd did not start here: " << cupsd.Log();
    // CUPS asks the printer what it can and writes the queue's PPD from the answer.
    const ProgramResult added =
        cupsd.Run({"/usr/sbin/lpadmin", "-p", "Print-to-Fax", "-E", "-v", printer.Uri(), "-m", "everywhere"});
    ASSERT_EQ(added.status, 0) << added.err << cupsd.Log();

    const ProgramResult printed = cupsd.Run({"/usr/bin/lp", "-d", "Print-to-Fax", "-t", "Sent through CUPS",
                                             PrintDocuments(machine.Dir()).Pdf()});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const JobState job = printer.WaitForJob(1);
    EXPECT_EQ(job.state, "completed") << job.message << cupsd.Log();
    EXPECT_TRUE(
        WaitUntil([&] { return ParseOvx(ReadFileBytes(machine.Host("D:\\Default.ovx"))).valid; }, 10s));
    EXPECT_EQ(ParseOvx(ReadFileBytes(machine.Host("D:\\Default.ovx"))).pageCount, 1);
  }
  fs::remove_all(cups_dir);
}

}  // namespace
