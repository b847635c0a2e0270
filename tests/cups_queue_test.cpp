// The printer application behind a real CUPS scheduler, as a desktop prints to it: a private
// cupsd of the test's own (configuration, spool, cache, logs and a Unix socket in a temporary
// folder), the queue added with `lpadmin -m everywhere`, a PDF printed with `lp`.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

class PrivateCupsd {
 public:
  explicit PrivateCupsd(const fs::path& dir) : dir_(dir) {
    for (const char* folder : {"root", "spool", "cache", "state", "tmp", "log"})
      fs::create_directories(dir_ / folder);
    // As root cupsd runs its filters as the user lp, who must reach the spool.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(dir_ / "cupsd.conf")
        << "Listen " << Socket() << "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    std::ofstream(dir_ / "cups-files.conf")
        << "ServerRoot " << (dir_ / "root").string() << "\nRequestRoot " << (dir_ / "spool").string()
        << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir " << (dir_ / "state").string()
        << "\nTempDir " << (dir_ / "tmp").string() << "\nErrorLog " << (dir_ / "log" / "error_log").string()
        << "\nAccessLog " << (dir_ / "log" / "access_log").string() << "\nPageLog "
        << (dir_ / "log" / "page_log").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    cupsd_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"/usr/sbin/cupsd", "-f", "-c", (dir_ / "cupsd.conf").string(), "-s",
                                 (dir_ / "cups-files.conf").string()});
  }
  ~PrivateCupsd() {
    cupsd_->Signal(SIGTERM);
    cupsd_->Wait(10);
  }

  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  bool Started() const {
    return WaitUntil([&] { return fs::exists(Socket()); }, 10s);
  }
  std::string Log() const { return ReadFileBytes(dir_ / "log" / "error_log"); }
  // A CUPS command talking to this cupsd.
  ProgramResult Run(const std::vector<std::string>& argv) const {
    return RunProgram(argv, {{"CUPS_SERVER", Socket()}});
  }

 private:
  fs::path dir_;
  std::unique_ptr<BackgroundProgram> cupsd_;
};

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
