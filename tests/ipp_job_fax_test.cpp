// Each job's fax kept with the job by kelvofax-printer (in a process of its own over a fresh
// machine, ipptool printing to it), whatever the client's fax folder keeps meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class IppJobFaxTest : public ::testing::Test {
 protected:
  fs::path KeptFax(const std::string& file) const { return machine_.Dir() / "kelvofax-printer-faxes" / file; }
  // curl's HTTP status for a web page of the printer, its body saved in `to`.
  std::string Get(const std::string& path, const fs::path& to) const {
    return RunProgram(
               {"/usr/bin/curl", "-s", "-o", to.string(), "-w", "%{http_code}", printer_->WebUri() + path})
        .out;
  }

  FaxMachine machine_{"98"};
  PrintDocuments documents_{machine_.Dir()};
  AdminSocket socket_;
  std::unique_ptr<PrinterApplication> printer_ = std::make_unique<PrinterApplication>(
      machine_.Dir(), "", std::vector<std::pair<std::string, std::string>>{},
      std::vector<std::string>{"--socket", socket_.Path()});
};

// Three jobs in a row: the fax folder keeps only the last, each job keeps its own, under its id
// and its name made safe as a file name, in a folder closed to other users.
TEST_F(IppJobFaxTest, EveryJobKeepsItsOwnFax) {
  auto client = StartHeadlessClient(machine_);
  const int text = printer_->Print(documents_.Text(), {"job-name=../letter one"});
  ASSERT_EQ(printer_->WaitForJob(text).state, "completed");
  const int pdf = printer_->Print(documents_.Pdf(), {"job-name=report"});
  ASSERT_EQ(printer_->WaitForJob(pdf).state, "completed");
  const int image = printer_->Print(documents_.Jpeg(), {"job-name=photo"});
  ASSERT_EQ(printer_->WaitForJob(image).state, "completed");

  EXPECT_EQ(ParseOvx(ReadFileBytes(KeptFax(std::to_string(text) + "-.._letter_one.ovx"))).pageCount, 2);
  EXPECT_EQ(ParseOvx(ReadFileBytes(KeptFax(std::to_string(pdf) + "-report.ovx"))).pageCount, 1);
  const fs::path photo = KeptFax(std::to_string(image) + "-photo.ovx");
  EXPECT_EQ(ReadFileBytes(photo), ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX")));
  EXPECT_EQ(std::distance(fs::directory_iterator(KeptFax("")), fs::directory_iterator()), 3);
  EXPECT_EQ(fs::status(KeptFax("")).permissions(), fs::perms::owner_all);
}

// Without a client the job is aborted with the reason, and its fax is kept all the same.
TEST_F(IppJobFaxTest, AJobWithoutAClientKeepsItsFax) {
  const int job = printer_->Print(documents_.Pdf(), {"job-name=unseen"});
  const JobState state = printer_->WaitForJob(job);
  EXPECT_EQ(state.state, "aborted");
  EXPECT_EQ(state.message.rfind("no client is receiving", 0), 0u) << state.message;
  EXPECT_EQ(ParseOvx(ReadFileBytes(KeptFax(std::to_string(job) + "-unseen.ovx"))).pageCount, 1);
}

// A fax whose job the printer no longer has (its history lost or cleaned) goes; the kept ones of
// the jobs it still has stay across a restart.
TEST_F(IppJobFaxTest, FaxesGoWithTheirJobs) {
  const int job = printer_->Print(documents_.Text(), {"job-name=kept"});
  printer_->WaitForJob(job);
  const fs::path kept = KeptFax(std::to_string(job) + "-kept.ovx");
  ASSERT_TRUE(fs::exists(kept));
  const fs::path forgotten = KeptFax("999-forgotten.ovx");
  std::ofstream(forgotten) << "fax";
  printer_.reset();
  printer_ = std::make_unique<PrinterApplication>(machine_.Dir());
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(forgotten));
}

// The job's web page shows how it ended and offers its fax as OVX and as PDF (the export's PDF,
// which Poppler reads page for page).
TEST_F(IppJobFaxTest, TheJobsPageOffersItsFaxAsOvxAndPdf) {
  auto client = StartHeadlessClient(machine_);
  const int job = printer_->Print(documents_.Text(), {"job-name=letter <b>"});
  ASSERT_EQ(printer_->WaitForJob(job).state, "completed");
  const std::string id = std::to_string(job);
  EXPECT_EQ(Get("job?" + id, machine_.Dir() / "page.html"), "200");
  const std::string html = ReadFileBytes(machine_.Dir() / "page.html");
  EXPECT_NE(html.find("letter &lt;b>"), std::string::npos) << html;
  EXPECT_NE(html.find("completed: 2 pages printed to the fax printer"), std::string::npos) << html;
  EXPECT_NE(html.find("/job/fax.ovx?" + id), std::string::npos) << html;
  EXPECT_NE(html.find("/job/fax.pdf?" + id), std::string::npos) << html;

  const fs::path ovx = machine_.Dir() / "fax.ovx", pdf = machine_.Dir() / "fax.pdf";
  ASSERT_EQ(Get("job/fax.ovx?" + id, ovx), "200");
  EXPECT_EQ(ReadFileBytes(ovx), ReadFileBytes(KeptFax(id + "-letter__b_.ovx")));
  ASSERT_EQ(Get("job/fax.pdf?" + id, pdf), "200");
  const ProgramResult info = RunProgram({"/usr/bin/pdfinfo", pdf.string()});
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out << info.err;
  for (const std::string& bad :
       std::vector<std::string>{"job?" + std::to_string(job + 1), "job?x" + id, "job/fax.pdf?"})
    EXPECT_EQ(Get(bad, "/dev/null"), "404") << bad;
}

}  // namespace
