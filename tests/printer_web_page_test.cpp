// The printer application's web page as a user sees it: opened in a real headless browser
// (Chromium), its text and its screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

constexpr char kChromium[] = "/usr/bin/chromium";

// Chromium without a window, a profile of its own and no traffic of its own.
std::vector<std::string> HeadlessChromium(const fs::path& profile, const std::string& what,
                                          const std::string& url) {
  std::vector<std::string> argv = {kChromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.string(),
                                   "--window-size=1024,768"};
  // Its sandbox refuses to run as root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back(what);
  argv.push_back(url);
  return argv;
}

// The pages of the jobs and settings are the administrators' (printer_rights_test logs in to them).
TEST(PrinterWebPageTest, ABrowserShowsThePrinterAndNoJobsName) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "no " << kChromium;
  FaxMachine machine;
  auto client = StartHeadlessClient(machine);
  PrinterApplication printer(machine.Dir());
  const int job =
      printer.Print(PrintDocuments(machine.Dir()).Text("For the web page.\n"), {"job-name=Quarterly report"});
  ASSERT_EQ(printer.WaitForJob(job).state, "completed");

  const fs::path profile = machine.Dir() / "chromium";
  struct Page {
    const char* path;
    std::vector<const char*> texts;
  };
  const Page pages[] = {
      {"", {"Print to Fax", "Idle, 0 active jobs", "Jobs", "Printing Defaults"}},
  };
  for (const Page& page : pages) {
    const ProgramResult dom =
        RunProgram(HeadlessChromium(profile, "--dump-dom", printer.WebUri() + page.path));
    ASSERT_EQ(dom.status, 0) << dom.err;
    for (const char* text : page.texts)
      EXPECT_NE(dom.out.find(text), std::string::npos) << text << "\n" << dom.out;
    EXPECT_EQ(dom.out.find("Quarterly report"), std::string::npos) << dom.out;
  }

  const fs::path screenshot = machine.Dir() / "page.png";
  const ProgramResult shot =
      RunProgram(HeadlessChromium(profile, "--screenshot=" + screenshot.string(), printer.WebUri()));
  ASSERT_EQ(shot.status, 0) << shot.err;
  std::string format;
  const PbmImage page = ReadWithPillow(screenshot, &format);
  EXPECT_EQ(format, "PNG");
  EXPECT_EQ(page.width, 1024);
  EXPECT_EQ(page.height, 768);
  int black = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) black += page.IsBlack(x, y);
  }
  EXPECT_GT(black, 5000);  // the page's text and bars, not a blank picture
}

}  // namespace
