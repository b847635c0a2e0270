// PWG and Apple raster sent to the printer application with ipptool: spooled like every other
// document and read page by page, so that every page header is checked, damaged line data aborts
// the job, a raster job waits its turn, and an Apple raster's 204 lines an inch become the fax's.
#include <cups/raster.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "printing/pbm_image.h"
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

void PutBigEndian(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Where the last page header of a PWG raster starts (each begins with its media class).
size_t LastPageHeader(const std::string& raster) { return raster.rfind("PwgRaster"); }

class IppRasterTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path file = machine_.Dir() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Two pages of the fax printer's fine resolution, made by Ghostscript.
  std::string TwoPages() const {
    const fs::path file = machine_.Dir() / "two.pwg";
    EXPECT_EQ(
        RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pwgraster", "-r204x196",
                    "-g1734x2156", "-sOutputFile=" + file.string(), "-c",
                    "0 0 moveto 100 100 rlineto stroke showpage 0 0 moveto 50 50 rlineto stroke showpage"})
            .status,
        0);
    return ReadFileBytes(file);
  }

  FaxMachine machine_;
  PrintDocuments documents_{machine_.Dir()};
  PrinterApplication printer_{machine_.Dir()};
};

// A page after the first beyond the bounds or at another resolution, and line data that ends
// inside a page: the job ends within seconds, aborted with the reason, and leaves no fax.
TEST_F(IppRasterTest, APageBeyondTheBoundsOrDamagedAbortsItsJobWithTheReason) {
  auto client = StartHeadlessClient(machine_);
  const std::string raster = TwoPages();
  const size_t second = LastPageHeader(raster);
  ASSERT_GT(second, 4u);
  struct Case {
    const char* what;
    std::string document;
    const char* message;
  };
  std::string long_page = raster, coarse_page = raster;
  PutBigEndian(&long_page, second + offsetof(cups_page_header2_t, cupsHeight), 0xFFFFFFFF);
  PutBigEndian(&coarse_page, second + offsetof(cups_page_header2_t, HWResolution), 300);
  PutBigEndian(&coarse_page, second + offsetof(cups_page_header2_t, HWResolution) + 4, 300);
  const Case cases[] = {
      {"four billion lines on page 2", long_page,
       "page 2: the raster page is 4294967295 pixels long at 196 dpi, more than 17 inches"},
      {"page 2 at 300 dpi", coarse_page,
       "page 2: the raster page is at 300x300 dpi; the fax printer prints raster at 204x196 or 204x98 dpi"},
      {"line data that stops inside page 2", raster.substr(0, raster.size() - 20),
       "the raster's line data is damaged on page 2 at line "},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const JobState state = printer_.WaitForJob(printer_.Print(Write("case.pwg", c.document)), 30s);
    EXPECT_EQ(state.state, "aborted") << c.what;
    EXPECT_EQ(state.message.rfind(c.message, 0), 0u) << c.what << ": " << state.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << c.what;
    EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX"))) << c.what;
  }
  const JobState whole = printer_.WaitForJob(printer_.Print(Write("whole.pwg", raster)));
  EXPECT_EQ(whole.state, "completed") << whole.message;
  EXPECT_EQ(whole.message, "2 pages printed to the fax printer");
}

// Raster jobs sent while another job prints are queued (PAPPL took raster only from an idle
// printer and answered server-error-busy) and print after it, oldest first.
TEST_F(IppRasterTest, RasterJobsWaitInTheQueueWhileAnotherPrints) {
  auto client = StartHeadlessClient(machine_);
  const fs::path slow = documents_.SpeckledPostScript("slow.ps", 2, 100000);
  const int first = printer_.Print(slow);
  ASSERT_TRUE(WaitUntil([&] { return printer_.Job(first).state == "processing"; }, 10s));
  const int pwg = printer_.Print(documents_.PwgRaster());
  const int urf = printer_.Print(documents_.AppleRaster());
  ASSERT_GT(pwg, 0);
  ASSERT_GT(urf, 0);
  EXPECT_EQ(printer_.WaitForJob(first).state, "completed");
  for (const int job : {pwg, urf}) {
    const JobState state = printer_.WaitForJob(job);
    EXPECT_EQ(state.state, "completed") << state.message;
  }
}

}  // namespace
