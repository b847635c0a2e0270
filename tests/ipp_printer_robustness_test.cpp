// The printer application against clients that mean harm or simply fail: requests no reader
// should parse, and stops that jobs must not hold up. kelvofax-printer runs in a process of its
// own; the requests are written byte by byte and posted over a plain socket.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/printer_application.h"
#include "tests/support/system/raw_ipp.h"

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr int kGetPrinterAttributes = 0x000B;
constexpr int kBeginCollection = 0x34, kEndCollection = 0x37, kMemberName = 0x4A, kOctetString = 0x30;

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
