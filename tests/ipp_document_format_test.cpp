// Every document format a client may name, or none: the printer application prints the document
// or refuses the request with client-error-document-format-not-supported, and lives on; pictures
// in colour come out in shades of black dots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
using namespace test_support;

constexpr char kRefused[] = "client-error-document-format-not-supported";
constexpr char kNoFormat[] = "";  // no document-format in the request

// The status ipptool shows for the request of a test of its verbose output ("status-code =
// successful-ok (successful-ok)" below the test's name).
std::string StatusOf(const std::string& output, const std::string& test) {
  constexpr char kStatus[] = "status-code = ";
  const size_t name = output.find(test);
  const size_t at = name == std::string::npos ? name : output.find(kStatus, name);
  if (at == std::string::npos) return "";
  const size_t begin = at + sizeof kStatus - 1;
  return output.substr(begin, output.find_first_of(" \n", begin) - begin);
}

std::string OurTest(const std::string& name) { return KF_SOURCE_DIR "/tests/ipptool/" + name; }

class IppDocumentFormatTest : public ::testing::Test {
 protected:
  // Print-Job of the file as the format (none when empty); the status-code ipptool shows.
  ProgramResult Print(const fs::path& file, const std::string& format) const {
    if (format.empty()) return printer_.Ipptool({"-f", file.string()}, OurTest("print-job-no-format.test"));
    return printer_.Ipptool({"-f", file.string(), "-d", "format=" + format},
                            OurTest("print-job-format.test"));
  }
  fs::path Junk() const {
    const fs::path junk = machine_.Dir() / "junk.bin";
    std::ofstream(junk, std::ios::binary) << std::string("\x01\x02\x03\xFE\x00junk", 10);
    return junk;
  }

  FaxMachine machine_;
  PrintDocuments documents_{machine_.Dir()};
  PrinterApplication printer_{machine_.Dir()};
};

TEST_F(IppDocumentFormatTest, EachDocumentIsPrintedOrRefusedInTheResponse) {
  auto client = StartHeadlessClient(machine_);
  const fs::path text = documents_.Text("One page.\n");
  const fs::path pdf = documents_.Pdf();
  const fs::path jpeg = documents_.Jpeg();
  const fs::path junk = Junk();
  struct Case {
    fs::path file;
    std::string format;
    std::string status;  // a refusal, or empty: printed
  };
  const Case cases[] = {
      {text, kNoFormat, ""},
      {text, "text/plain; charset=utf-8", ""},
      {text, "Text/Plain;charset=\"UTF-8\"", ""},
      {pdf, "application/pdf; foo=bar", ""},
      {pdf, "application/octet-stream", ""},
      {pdf, kNoFormat, ""},
      {jpeg, "application/octet-stream", ""},
      {text, "application/x-foo", kRefused},
      {text, "image/gif", kRefused},
      {junk, "application/octet-stream", kRefused},
      {junk, kNoFormat, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string() + " as \"" + c.format + "\"");
    const ProgramResult result = Print(c.file, c.format);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    if (!c.status.empty()) {
      EXPECT_EQ(StatusOf(result.out, "Print-Job"), c.status) << result.out;
      EXPECT_EQ(IpptoolValue(result.out, "job-id"), "");
      continue;
    }
    const std::string job = IpptoolValue(result.out, "job-id");
    ASSERT_NE(job, "") << result.out;
    const JobState state = printer_.WaitForJob(std::stoi(job));
    EXPECT_EQ(state.state, "completed") << state.message;
  }
  EXPECT_EQ(printer_.PrinterAttribute("printer-state"), "idle");
}

// PAPPL hands raster lines over as they come, unscaled: a PWG raster at another resolution than
// the fax printer's is refused, one at its own printed.
TEST_F(IppDocumentFormatTest, ARasterAtAnotherResolutionIsRefused) {
  auto client = StartHeadlessClient(machine_);
  const fs::path fine = documents_.PwgRaster();
  const fs::path sharp = machine_.Dir() / "sharp.pwg";
  ASSERT_EQ(
      RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pwgraster", "-r408x392",
                  "-g3468x4312", "-sOutputFile=" + sharp.string(), KF_SOURCE_DIR "/samples/cover.ps"})
          .status,
      0);
  const ProgramResult refused = Print(sharp, "image/pwg-raster");
  EXPECT_EQ(StatusOf(refused.out, "Print-Job"), "client-error-document-unprintable-error") << refused.out;
  EXPECT_NE(refused.out.find(
                "the raster is at 408x392 dpi; the fax printer prints raster at 204x196 or 204x98 dpi"),
            std::string::npos)
      << refused.out;
  const ProgramResult printed = Print(fine, kNoFormat);
  ASSERT_NE(IpptoolValue(printed.out, "job-id"), "") << printed.out;
  EXPECT_EQ(printer_.WaitForJob(std::stoi(IpptoolValue(printed.out, "job-id"))).state, "completed");
}

// Text is UTF-8 unless the format names another charset, which it is converted from; CJK comes
// from a font that has it, an unknown charset is refused.
TEST_F(IppDocumentFormatTest, TextIsPrintedInItsCharset) {
  auto client = StartHeadlessClient(machine_);
  const auto FaxOf = [&](const fs::path& file, const std::string& format) {
    const ProgramResult result = Print(file, format);
    const std::string job = IpptoolValue(result.out, "job-id");
    EXPECT_NE(job, "") << result.out;
    if (job.empty()) return PbmImage{};
    EXPECT_EQ(printer_.WaitForJob(std::stoi(job)).state, "completed");
    return DecodeWithG3topbm(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).pages.at(0),
                             machine_.Dir());
  };
  const fs::path utf8 = documents_.Text("Caf\xC3\xA9 cr\xC3\xA8me\n");
  const PbmImage by_utf8 = FaxOf(utf8, "text/plain; charset=utf-8");
  const fs::path latin1 = machine_.Dir() / "latin1.txt";
  std::ofstream(latin1, std::ios::binary) << "Caf\xE9 cr\xE8me\n";
  std::string where;
  EXPECT_TRUE(SamePixels(FaxOf(latin1, "text/plain; charset=iso-8859-1"), by_utf8, &where)) << where;
  // Without a charset, UTF-8.
  EXPECT_TRUE(SamePixels(FaxOf(utf8, kNoFormat), by_utf8, &where)) << where;
  // The é differs from a plain e.
  EXPECT_FALSE(SamePixels(FaxOf(documents_.Text("Cafe creme\n"), kNoFormat), by_utf8, &where));
  const PbmImage chinese = FaxOf(documents_.Text("\xE4\xB8\xAD\xE6\x96\x87\n"), kNoFormat);
  int black = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) black += chinese.IsBlack(x, y);
  EXPECT_GT(black, 50);  // two characters at the top left
  EXPECT_EQ(StatusOf(Print(utf8, "text/plain;charset=x-no-such").out, "Print-Job"), kRefused);
}

TEST_F(IppDocumentFormatTest, SendDocumentAndValidateJobAreCheckedAlike) {
  const fs::path text = documents_.Text("One page.\n");
  for (const char* format : {"application/x-foo", "text/plain; charset=utf-8"}) {
    SCOPED_TRACE(format);
    const ProgramResult result = printer_.Ipptool(
        {"-f", text.string(), "-d", std::string("format=") + format}, OurTest("send-document-format.test"));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const bool refused = std::string(format) == "application/x-foo";
    for (const char* test : {"Send-Document of a format", "Validate-Job of a format"}) {
      EXPECT_EQ(StatusOf(result.out, test), refused ? kRefused : "successful-ok") << test << "\n"
                                                                                  << result.out;
    }
  }
  EXPECT_EQ(printer_.PrinterAttribute("printer-name"), "Print to Fax");
}

// A colour chart as PNG and as JPEG: every swatch is dithered, neither white nor solid, and
// darker swatches have more black.
TEST_F(IppDocumentFormatTest, EverySwatchOfAColourChartComesOutDithered) {
  auto client = StartHeadlessClient(machine_);
  for (const char* extension : {"png", "jpg"}) {
    SCOPED_TRACE(extension);
    const ProgramResult result = Print(documents_.ColourChart(extension), kNoFormat);
    const std::string job = IpptoolValue(result.out, "job-id");
    ASSERT_NE(job, "") << result.out;
    ASSERT_EQ(printer_.WaitForJob(std::stoi(job)).state, "completed");
    const PbmImage page = DecodeWithG3topbm(
        ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).pages.at(0), machine_.Dir());
    // The chart is fitted across the page, centred: eight swatches side by side.
    int left = page.width, right = 0;
    for (int x = 0; x < page.width; ++x) {
      if (page.IsBlack(x, page.height / 2)) left = std::min(left, x), right = std::max(right, x);
    }
    ASSERT_LT(left, right);
    const int swatches = static_cast<int>(ColourChartSwatches().size());
    const double width = static_cast<double>(right + 1 - left) / swatches;
    std::map<std::string, double> black;
    for (int i = 0; i < swatches; ++i) {
      int dots = 0, count = 0;
      for (int y = page.height / 2 - 40; y < page.height / 2 + 40; ++y) {
        for (int x = static_cast<int>(left + (i + 0.2) * width); x < left + (i + 0.8) * width; ++x) {
          dots += page.IsBlack(x, y);
          ++count;
        }
      }
      const char* name = ColourChartSwatches()[i].name;
      black[name] = static_cast<double>(dots) / count;
      EXPECT_GT(black[name], 0.02) << name;
      EXPECT_LT(black[name], 0.98) << name;
    }
    EXPECT_GT(black["blue"], black["red"]);
    EXPECT_GT(black["red"], black["yellow"]);
    EXPECT_GT(black["grey"], black["light grey"]);
  }
}

}  // namespace
