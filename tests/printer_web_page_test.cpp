// The printer application's web pages as a user sees them: opened in a real headless browser
// (Chromium) or with curl, their text, their icons and a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr char kChromium[] = "/usr/bin/chromium";

// Chromium without a window, a profile of its own and no traffic of its own.
std::vector<std::string> HeadlessChromium(const fs::path& profile, const std::string& what,
                                          const std::string& url) {
  // The switches are the same for every run; only the action and the address, added last, differ
  // between reading a page and taking its picture.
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
      {"", {"Print to Fax", "Idle: no jobs waiting.", "Your Jobs", "Printing Defaults", "/navicon.png"}},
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

// The page of the jobs as an administrator reads it over the domain socket.
std::string JobListPage(const AdminSocket& socket) {
  return RunProgram({"/usr/bin/curl", "-s", "--unix-socket", socket.Path(), "http://localhost/jobs"}).out;
}

// The home page's status and the list of jobs are one view of the jobs: a job that waits for the
// fax printer to be installed prints (the printer is offline meanwhile), the next one waits, a
// held one is held; once the fax printer is there, each job ends and says how.
TEST(PrinterWebPageTest, TheStatusAgreesWithTheJobListAndEachJobShowsItsMessage) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "no " << kChromium;
  TempMachine machine;
  const AdminSocket socket;
  PrinterApplication printer(machine.Dir(), "", {}, {"--socket", socket.Path()});
  const fs::path text = PrintDocuments(machine.Dir()).Text("For the list.\n");
  const int first = printer.Print(text, {"job-name=first"});
  const int second = printer.Print(text, {"job-name=second"});
  const int held = printer.Print(text, {"filetype=text/plain"}, "print-job-held.test");
  ASSERT_TRUE(WaitUntil([&] { return printer.Job(first).message.starts_with("waiting: "); }, 10s));

  const fs::path profile = machine.Dir() / "chromium";
  const auto home = [&] {
    const ProgramResult dom = RunProgram(HeadlessChromium(profile, "--dump-dom", printer.WebUri()));
    EXPECT_EQ(dom.status, 0) << dom.err;
    return dom.out;
  };
  const auto row = [](int job, const std::string& cells) {
    const std::string id = std::to_string(job);
    return "<tr><td><a href=\"/job?" + id + "\">" + id + "</a></td>" + cells;
  };
  const std::string waiting_status = "Printing, offline: 1 printing, 1 waiting, 1 held.";
  EXPECT_NE(home().find(waiting_status), std::string::npos);
  std::string list = JobListPage(socket);
  EXPECT_NE(list.find(waiting_status), std::string::npos) << list;
  EXPECT_NE(list.find(row(first,
                          "<td>first</td><td>anonymous</td><td>0</td><td>printing</td>"
                          "<td>waiting: the fax printer is not installed")),
            std::string::npos)
      << list;
  EXPECT_NE(list.find(row(second, "<td>second</td><td>anonymous</td><td>0</td><td>waiting</td>")),
            std::string::npos)
      << list;
  EXPECT_NE(list.find(row(held, "<td>Untitled</td><td>anonymous</td><td>0</td><td>held</td>")),
            std::string::npos)
      << list;

  PlaceFaxDriver(machine);  // no client receives: the jobs end aborted, saying why
  EXPECT_EQ(printer.WaitForJob(first).state, "aborted");
  EXPECT_EQ(printer.WaitForJob(second).state, "aborted");
  EXPECT_NE(home().find("Idle: 1 held."), std::string::npos);
  list = JobListPage(socket);
  EXPECT_NE(list.find("Idle: 1 held."), std::string::npos) << list;
  EXPECT_NE(list.find(row(first,
                          "<td>first</td><td>anonymous</td><td>1</td><td>aborted</td>"
                          "<td>no client is receiving; the fax is in C:\\DEFAULT.OVX</td>")),
            std::string::npos)
      << list;
}

// The icon of the header and of the browser's tab and the printer's printer-icons are the fax
// printer's: the client's window icon, which Pillow reads from the form description.
TEST(PrinterWebPageTest, TheIconsAreTheFaxPrinters) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  const std::string icons = printer.PrinterAttribute("printer-icons");
  const std::string web = printer.WebUri();
  EXPECT_EQ(icons, web + "icon-sm.png," + web + "icon-md.png," + web + "icon-lg.png");
  for (const char* icon : {"icon-sm.png", "icon-md.png", "icon-lg.png", "navicon.png", "favicon.png"}) {
    const ProgramResult got =
        RunProgram({"/usr/bin/curl", "-s", "-f", "-o", (machine.Dir() / icon).string(), web + icon});
    ASSERT_EQ(got.status, 0) << icon;
  }
  EXPECT_EQ(ReadFileBytes(machine.Dir() / "navicon.png"), ReadFileBytes(machine.Dir() / "icon-sm.png"));
  EXPECT_EQ(ReadFileBytes(machine.Dir() / "favicon.png"), ReadFileBytes(machine.Dir() / "icon-md.png"));
  // Each icon's size, and each large one's pixels, scaled down to the window icon, the window
  // icon's.
  const char* compare = R"(
import io, re, sys
from PIL import Image
form = open(sys.argv[1], encoding="utf-8").read()
data = re.search(r"Icon\.Data = \{([0-9A-Fa-f\s]*)\}", form).group(1)
icon = Image.open(io.BytesIO(bytes.fromhex("".join(data.split())))).convert("RGBA")
for name, size in (("icon-sm.png", 48), ("icon-md.png", 128), ("icon-lg.png", 512)):
    image = Image.open(sys.argv[2] + "/" + name)
    print(name, image.format, image.size[0], image.size[1])
    if size % 32 == 0:
        print(name, image.convert("RGBA").resize((32, 32), Image.NEAREST).tobytes() == icon.tobytes())
)";
  const ProgramResult pillow = RunProgram(
      {"/usr/bin/python3", "-c", compare, KF_SOURCE_DIR "/client/unit1_form.h", machine.Dir().string()});
  EXPECT_EQ(pillow.out,
            "icon-sm.png PNG 48 48\nicon-md.png PNG 128 128\nicon-md.png True\n"
            "icon-lg.png PNG 512 512\nicon-lg.png True\n")
      << pillow.err;
}

}  // namespace
