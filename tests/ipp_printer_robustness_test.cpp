// The printer application against clients that mean harm or simply fail: requests no reader
// should parse, and stops that jobs must not hold up. kelvofax-printer runs in a process of its
// own; the requests are written byte by byte and posted over a plain socket.
#include <cups/raster.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstddef>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "ipp/printer_application.h"
#include "ipp/request_bounds.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "tests/support/system/printer_application.h"
#include "tests/support/system/raw_ipp.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr int kPrintJob = 0x0002, kGetPrinterAttributes = 0x000B;
constexpr int kBeginCollection = 0x34, kEndCollection = 0x37, kMemberName = 0x4A, kOctetString = 0x30;
constexpr int kName = 0x42, kKeyword = 0x44, kMimeMediaType = 0x49;

// A Print-Job request of the document, which follows it.
std::string PrintJob(const std::string& uri, const std::string& format, const std::string& compression = "") {
  std::string attributes = IppAttribute(kName, "requesting-user-name", "tester") +
                           IppAttribute(kMimeMediaType, "document-format", format);
  if (!compression.empty()) attributes += IppAttribute(kKeyword, "compression", compression);
  return IppRequest(kPrintJob, uri, attributes);
}

// A collection holding a collection ... `depth` deep.
std::string Nested(int depth) {
  std::string attribute = IppAttribute(kBeginCollection, "x", "");
  for (int i = 1; i < depth; ++i)
    attribute += IppAttribute(kMemberName, "", "m") + IppAttribute(kBeginCollection, "", "");
  for (int i = 0; i < depth; ++i) attribute += IppAttribute(kEndCollection, "", "");
  return attribute;
}

// One attribute of `values` values of 30,000 bytes each.
std::string Large(int values) {
  std::string attribute = IppAttribute(kOctetString, "x", std::string(30000, 'x'));
  for (int i = 1; i < values; ++i) attribute += IppAttribute(kOctetString, "", std::string(30000, 'x'));
  return attribute;
}

TEST(IppPrinterRobustnessTest, RequestsTooDeepOrTooLargeAreRefusedAndItServesOn) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  struct Case {
    const char* what;
    std::string extra;
    const char* status;
  };
  const Case cases[] = {
      {"collections two deep, as media-col", Nested(2), "HTTP/1.1 200 OK"},
      {"collections 16 deep", Nested(16), "HTTP/1.1 200 OK"},
      {"collections 20,000 deep", Nested(20000), "HTTP/1.1 400 Bad Request"},
      {"2 MB of attributes", Large(70), "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PostIpp(printer.Port(), IppRequest(kGetPrinterAttributes, printer.Uri(), c.extra)), c.status)
        << c.what;
    EXPECT_EQ(printer.PrinterAttribute("printer-name"), "Print to Fax") << "after " << c.what;
  }
}

// A client given up: it has sent part of its request and then nothing for half a minute.
TEST(IppPrinterRobustnessTest, AClientThatStallsInItsRequestIsGivenUp) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  const auto start = std::chrono::steady_clock::now();
  const std::string request = IppRequest(kGetPrinterAttributes, printer.Uri());
  EXPECT_EQ(PostIpp(printer.Port(), request, 60000, PostEnd::kStalled, request.size() / 2),
            "HTTP/1.1 400 Bad Request");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(ipp::kStallSeconds + 10));
}

// Documents cut short (a text, a PWG raster) and one that inflates past the bound: each job
// aborted, no fax.
TEST(IppPrinterRobustnessTest, ADocumentThatDoesNotArriveWholeLeavesNoFax) {
  FaxMachine machine;
  auto client = StartHeadlessClient(machine);
  PrinterApplication printer(machine.Dir());
  PrintDocuments documents(machine.Dir());
  const fs::path zeros = machine.Dir() / "zeros.gz";
  ASSERT_EQ(RunCommand("head -c " + std::to_string(ipp::kMaxDocumentBytes + (1 << 20)) +
                       " /dev/zero | gzip -1 > " + zeros.string()),
            0);
  struct Case {
    const char* what;
    std::string request;
    std::string document;
    size_t sent;          // of the document; all of it when npos
    const char* message;  // PAPPL's own for a document it spools
  };
  const std::string text = ReadFileBytes(documents.Text());
  const std::string raster = ReadFileBytes(documents.PwgRaster());
  const Case cases[] = {
      {"half a text", PrintJob(printer.Uri(), "text/plain"), text, text.size() / 2, "Job aborted."},
      {"half a PWG raster", PrintJob(printer.Uri(), "image/pwg-raster"), raster, raster.size() / 2,
       "Job aborted."},
      {"too much text once inflated", PrintJob(printer.Uri(), "text/plain", "gzip"), ReadFileBytes(zeros),
       std::string::npos, "Job aborted."},
  };
  int job = 0;
  for (const Case& c : cases) {
    const std::string body = c.request + c.document;
    if (c.sent == std::string::npos) {
      PostIpp(printer.Port(), body, 30000);
    } else {
      PostIpp(printer.Port(), body, 10000, PostEnd::kDropped, c.request.size() + c.sent);
    }
    const JobState state = printer.WaitForJob(++job, 30s);
    EXPECT_EQ(state.state, "aborted") << c.what;
    EXPECT_EQ(state.message, c.message) << c.what;
    EXPECT_FALSE(fs::exists(machine.Host("C:\\DEFAULT.OVX"))) << c.what;
  }
  // It prints on, and says the bound.
  EXPECT_EQ(printer.WaitForJob(printer.Print(documents.Text())).state, "completed");
  EXPECT_EQ(printer.PrinterAttribute("job-k-octets-supported"),
            "0-" + std::to_string(ipp::kMaxDocumentBytes / 1024));
}

// A raster page header beyond the bounds is refused before PAPPL reads the lines it announces.
TEST(IppPrinterRobustnessTest, RasterPagesBeyondTheBoundsAreRefused) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  PrintDocuments documents(machine.Dir());
  const std::string raster = ReadFileBytes(documents.PwgRaster());
  struct Case {
    const char* what;
    size_t field;  // in the page header, which follows the 4-byte sync word
    uint32_t value;
  };
  const Case cases[] = {
      {"four billion lines", offsetof(cups_page_header2_t, cupsHeight), 0xFFFFFFFF},
      {"a mile wide", offsetof(cups_page_header2_t, cupsWidth), 204 * 63360},
      {"no resolution", offsetof(cups_page_header2_t, HWResolution), 0},
      {"66,000 pages", offsetof(cups_page_header2_t, cupsInteger), 66000},
  };
  for (const Case& c : cases) {
    std::string patched = raster;
    for (int i = 0; i < 4; ++i) patched[4 + c.field + i] = static_cast<char>(c.value >> (24 - 8 * i));
    const fs::path file = machine.Dir() / "patched.pwg";
    std::ofstream(file, std::ios::binary) << patched;
    const std::string out = printer.Ipptool({"-f", file.string()}, "print-job.test").out;
    EXPECT_NE(out.find("status-code = client-error-document-unprintable-error"), std::string::npos)
        << c.what << "\n"
        << out;
  }
  EXPECT_EQ(printer.PrinterAttribute("printer-state"), "idle");
}

// Documents that break off among others that arrive whole, from clients at once, hang nothing
// (saving the queue while PAPPL aborted such a job once did): it answers on and stops on SIGTERM.
TEST(IppPrinterRobustnessTest, DocumentsThatBreakOffAmongOthersHangNothing) {
  TempMachine machine;
  PrinterApplication printer(machine.Dir());
  std::string text;
  for (int line = 0; line < 2000; ++line) text += "Broken off.\n";
  const std::string body = PrintJob(printer.Uri(), "text/plain") + text;
  std::vector<std::thread> clients;
  for (int client = 0; client < 8; ++client) {
    clients.emplace_back([&] {
      for (int post = 0; post < 25; ++post) {
        PostIpp(printer.Port(), body, 5000, PostEnd::kDropped, body.size() / 2);
        if (PostIpp(printer.Port(), body, 5000).empty()) return;  // no answer: it hangs
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(printer.PrinterAttribute("printer-name"), "Print to Fax");
  EXPECT_EQ(printer.Stop(SIGTERM, 10), 0);
}

// A client that sends jobs without end: the queue takes as many as CUPS keeps, the next is
// answered busy (nothing prints here: the machine has no fax printer).
TEST(IppPrinterRobustnessTest, ASenderOfJobsWithoutEndIsAnsweredBusy) {
  TempMachine machine;
  PrinterApplication printer(machine.Dir());
  const std::string body = PrintJob(printer.Uri(), "text/plain") + "One of many.\n";
  std::atomic<int> sent = 0;
  std::vector<std::thread> clients;
  for (int client = 0; client < 8; ++client) {
    clients.emplace_back([&] {
      while (sent++ < ipp::kMostActiveJobs) PostIpp(printer.Port(), body, 60000);
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(printer.PrinterAttribute("queued-job-count"), std::to_string(ipp::kMostActiveJobs));
  const fs::path letter = machine.Dir() / "letter.txt";
  std::ofstream(letter) << "One too many.\n";
  const std::string out = printer.Ipptool({"-f", letter.string()}, "print-job.test").out;
  EXPECT_NE(out.find("status-code = server-error-busy"), std::string::npos) << out;
  EXPECT_EQ(printer.PrinterAttribute("queued-job-count"), std::to_string(ipp::kMostActiveJobs));
}

// Jobs that cannot end soon: one waits for a fax printer that is not installed, one waits behind
// it, one is held.
TEST(IppPrinterRobustnessTest, SigtermAndSigintEndItWithinSecondsWhateverItsJobsDo) {
  for (int signal : {SIGTERM, SIGINT}) {
    TempMachine machine;
    PrinterApplication printer(machine.Dir());
    const auto letter = machine.Dir() / "letter.txt";
    std::ofstream(letter) << "Never printed.\n";
    const int waiting = printer.Print(letter);
    printer.Print(letter);
    printer.Ipptool({"-f", letter.string()}, KF_SOURCE_DIR "/tests/ipptool/print-job-held.test");
    ASSERT_TRUE(WaitUntil([&] { return printer.Job(waiting).state == "processing"; }, 10s));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(printer.Stop(signal, 20), 0) << strsignal(signal);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s) << strsignal(signal);
  }
}

}  // namespace
