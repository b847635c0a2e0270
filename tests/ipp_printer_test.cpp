// The fax printer as an IPP Everywhere printer: kelvofax-printer in a process of its own over a
// fresh machine, ipptool (CUPS' IPP client) printing to it, the fax going to a client.
#include <gtest/gtest.h>
#include <netdb.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/win/files/machine.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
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

// The first and last row of a page with black on it.
struct InkRows {
  int first = -1;
  int last = -1;
};
InkRows InkRowsOf(const PbmImage& page) {
  InkRows rows;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!page.IsBlack(x, y)) continue;
      if (rows.first < 0) rows.first = y;
      rows.last = y;
      break;
    }
  }
  return rows;
}
int BlackPixels(const PbmImage& page) {
  int black = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) black += page.IsBlack(x, y);
  return black;
}
int DifferingPixels(const PbmImage& a, const PbmImage& b) {
  int differing = 0;
  for (int y = 0; y < std::min(a.height, b.height); ++y)
    for (int x = 0; x < std::min(a.width, b.width); ++x) differing += a.IsBlack(x, y) != b.IsBlack(x, y);
  return differing;
}

// The documents a fax_receiver's report shows started, in their order ("start Fax 1").
std::vector<std::string> StartedDocuments(const fs::path& report) {
  std::istringstream seen(ReadFileBytes(report));
  std::vector<std::string> starts;
  for (std::string line; std::getline(seen, line);) {
    if (line.rfind("start ", 0) == 0) starts.push_back(line);
  }
  return starts;
}

// The printer application serving a machine with the fax printer. A job completes once a client
// has taken its fax: the tests that print start one.
class IppPrinterTest : public ::testing::Test {
 protected:
  // The version defaults to 98. IppPrintRoadTest hands its parameter in here, so that machine_,
  // documents_ and printer_ are built afresh for each Windows family.
  explicit IppPrinterTest(const std::string& windows = "98") : machine_(windows) {}

  OvxFile Fax(const std::string& win_path = "C:\\DEFAULT.OVX") const {
    return ParseOvx(ReadFileBytes(machine_.Host(win_path)));
  }
  fs::path FaxFile() const { return machine_.Host("C:\\DEFAULT.OVX"); }
  // Waits until the client's copy in the fax folder is the fax the driver wrote.
  bool InFaxFolder() const {
    return WaitUntil(
        [&] {
          const std::string fax = ReadFileBytes(FaxFile());
          return !fax.empty() && ReadFileBytes(machine_.Host("D:\\Default.ovx")) == fax;
        },
        10s);
  }
  // Where Receiver() reports each document it is handed.
  fs::path ReportFile() const { return machine_.Dir() / "report.txt"; }
  // The client's side of the hand-over, taking `documents` faxes and reporting each in turn.
  BackgroundProgram Receiver(int documents) const {
    return BackgroundProgram({ProgramPath("fax_receiver"), "caption", "C:\\Default.ovx",
                              ReportFile().string(), std::to_string(documents)},
                             {{win::kMachineVariable, machine_.Dir().string()}});
  }
  // Three pages that take a few seconds to render.
  fs::path SlowDocument() const { return documents_.SpeckledPostScript("slow.ps", 3, 100000); }
  // Pause-Printer, Resume-Printer: the administrators', root over their socket.
  void PrinterOperation(const std::string& operation) const {
    printer_.Ipptool({"-d", "operation=" + operation}, KF_SOURCE_DIR "/tests/ipptool/operation.test",
                     socket_.PrinterUri());
  }
  // The jobs not ended, as Get-Jobs shows them: their states by job id.
  std::map<int, std::string> ActiveJobs() const {
    const std::string shown =
        printer_
            .Ipptool({"-d", "operation=Get-Jobs"}, KF_SOURCE_DIR "/tests/ipptool/operation.test",
                     socket_.PrinterUri())
            .out;
    std::map<int, std::string> active;
    std::istringstream lines(shown);
    int job = 0;  // a job's id comes before its state
    for (std::string line; std::getline(lines, line);) {
      const std::string value = IpptoolValue(line, "job-id");
      if (!value.empty()) job = std::stoi(value);
      const std::string state = IpptoolValue(line, "job-state");
      if (!state.empty() && job > 0) active[job] = state;
    }
    return active;
  }
  void ExpectCompleted(int job, const std::string& message = "1 page printed to the fax printer") const {
    const JobState state = printer_.WaitForJob(job);
    EXPECT_EQ(state.state, "completed") << state.message;
    EXPECT_EQ(state.message, message);
  }

  FaxMachine machine_;
  PrintDocuments documents_{machine_.Dir()};
  AdminSocket socket_;
  PrinterApplication printer_{machine_.Dir(), "", {}, {"--socket", socket_.Path()}};
};

// CUPS' conformance files, beside the sample documents they print (which the package leaves out):
// every test of IPP/1.1, IPP/2.0 and IPP Everywhere passes or is skipped (IPP/2.1 and 2.2 do not
// apply: the printer is an IPP/2.0 printer). Over the administrators' socket, where the printer
// application takes a request's user name as it is: over TCP every client without credentials is
// the same "anonymous", who sees the jobs of every other one (the tests want another user name to
// see none).
TEST_F(IppPrinterTest, TheConformanceFilesOfCupsPassWithNoFailure) {
  const fs::path dir = machine_.Dir() / "conformance";
  fs::create_directories(dir);
  for (const char* test : {"ipp-1.1.test", "ipp-2.0.test", "ipp-everywhere.test"})
    fs::copy_file(fs::path("/usr/share/cups/ipptool") / test, dir / test);
  for (const auto& [name, size] :
       {std::pair{"letter", "-sPAPERSIZE=letter"}, std::pair{"a4", "-sPAPERSIZE=a4"}}) {
    const std::string page = dir / (std::string("document-") + name);
    ASSERT_EQ(RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", size, "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + page + ".pdf", KF_SOURCE_DIR "/samples/cover.ps"})
                  .status,
              0);
    ASSERT_EQ(RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", size, "-sDEVICE=ps2write",
                          "-sOutputFile=" + page + ".ps", page + ".pdf"})
                  .status,
              0);
  }
  fs::copy_file(documents_.ColourChart("jpg"), dir / "color.jpg");
  fs::copy_file(documents_.Jpeg(), dir / "gray.jpg");
  // The PWG raster samples are sent only at resolutions the printer has none of: each file must
  // be there all the same, for ipptool reads every test before it runs one.
  std::istringstream everywhere(ReadFileBytes(dir / "ipp-everywhere.test"));
  for (std::string line; std::getline(everywhere, line);) {
    const size_t at = line.find("FILE pwg-raster-samples-");
    if (at == std::string::npos) continue;
    const fs::path sample = dir / line.substr(at + 5);
    fs::create_directories(sample.parent_path());
    std::ofstream(sample) << "";
  }
  // The tests want a printer that has been up for a second (printer-up-time > 0).
  std::this_thread::sleep_for(1100ms);
  for (const char* test : {"ipp-1.1.test", "ipp-2.0.test", "ipp-everywhere.test"}) {
    const ProgramResult result =
        RunProgram({"/usr/bin/ipptool", "-t", "-T", "30", "-f", (dir / "document-letter.pdf").string(),
                    socket_.PrinterUri(), (dir / test).string()});
    EXPECT_EQ(result.status, 0) << test << "\n" << result.out << result.err;
    EXPECT_EQ(result.out.find("[FAIL]"), std::string::npos) << test << "\n" << result.out;
    EXPECT_EQ(result.err, "") << test;
  }
}

// On every address its URI names a host that resolves, and the printer answers there.
TEST(IppPrinterListenTest, OnEveryAddressItsUriNamesAHostThatResolves) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir(), "", {}, {"--listen", "*"});
  const std::string uri = printer.Uri();
  ASSERT_EQ(uri.rfind("ipp://", 0), 0u) << uri;
  const std::string host = uri.substr(6, uri.rfind(':') - 6);
  addrinfo* found = nullptr;
  ASSERT_EQ(getaddrinfo(host.c_str(), nullptr, nullptr, &found), 0) << host;
  freeaddrinfo(found);
  EXPECT_EQ(IpptoolValue(printer.Ipptool({}, "get-printer-attributes.test").out, "printer-name"),
            "Print to Fax");
}

// Beyond the loopback address it offers ipps with the certificate it made (and keeps), or with
// the one given; a client that trusts that certificate accepts it (curl checks it against the
// host name of the printer's URI).
TEST(IppPrinterTlsTest, BeyondLoopbackItOffersIppsWithACertificateClientsCanTrust) {
  FaxMachine machine;
  const fs::path key = machine.Dir() / "key.pem";
  const fs::path certificate = machine.Dir() / "certificate.pem";
  struct Case {
    std::vector<std::string> options;
    fs::path trusted;  // empty: the one it made
  };
  // The given certificate is made for the host name of the first run.
  const Case cases[] = {{{}, {}},
                        {{"--certificate", certificate.string(), "--key", key.string()}, certificate}};
  std::string host;
  for (const Case& c : cases) {
    std::vector<std::string> options = {"--listen", "*"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    if (!c.trusted.empty()) {
      const ProgramResult made =
          RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                      "-subj", "/CN=" + host, "-addext", "subjectAltName=DNS:" + host, "-keyout",
                      key.string(), "-out", certificate.string()});
      ASSERT_EQ(made.status, 0) << made.err;
    }
    PrinterApplication printer(machine.Dir(), "", {}, options);
    host = printer.Uri().substr(6, printer.Uri().rfind(':') - 6);
    const std::string where = host + ":" + printer.Port();
    const ProgramResult attributes = RunProgram(
        {"/usr/bin/ipptool", "-tv", "ipps://" + where + "/ipp/print", "get-printer-attributes.test"});
    EXPECT_EQ(attributes.status, 0) << attributes.out;
    EXPECT_EQ(IpptoolValue(attributes.out, "uri-security-supported"), "none,tls");
    const fs::path trusted = c.trusted.empty() ? machine.Dir() / "printer-tls" / (host + ".crt") : c.trusted;
    const ProgramResult page = RunProgram({"/usr/bin/curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                                           "--cacert", trusted.string(), "https://" + where + "/"});
    EXPECT_EQ(page.out, "200") << trusted << " " << page.err;
  }
}

// The test's process in a network of its own whose loopback also holds an address beyond the
// loopback one, so that a client of that address is one from beyond the computer; the reason when
// it cannot be made.
std::string EnterNetworkWithAddress(const std::string& address) {
  if (geteuid() != 0) return "a network namespace needs root";
  if (unshare(CLONE_NEWNET) != 0) return "cannot make a network namespace";
  const ProgramResult up = RunProgram({"/usr/sbin/ip", "link", "set", "lo", "up"});
  const ProgramResult added = RunProgram({"/usr/sbin/ip", "addr", "add", address + "/32", "dev", "lo"});
  return up.status == 0 && added.status == 0 ? "" : "cannot give the loopback an address: " + added.err;
}

// Beyond the loopback address it serves TLS alone: a plain IPP request from another address is
// answered 426 and served nothing, a plain web page redirects to https; ipptool, told 426, turns
// its connection into TLS and is served; ipps is served; the loopback address keeps plain IPP.
TEST(IppPrinterTlsTest, BeyondLoopbackOnlyTlsIsServed) {
  const std::string address = "10.86.31.1";
  if (const std::string why = EnterNetworkWithAddress(address); !why.empty()) GTEST_SKIP() << why;
  FaxMachine machine;
  PrinterApplication printer(machine.Dir(), "", {}, {"--listen", "*"});
  const std::string where = address + ":" + printer.Port();
  const fs::path request = machine.Dir() / "request.ipp";
  std::ofstream(request, std::ios::binary) << IppRequest(0x000B, "ipp://" + where + "/ipp/print");
  const ProgramResult plain =
      RunProgram({"/usr/bin/curl", "-s", "-w", "%{http_code}", "-H", "Content-Type: application/ipp",
                  "--data-binary", "@" + request.string(), "http://" + where + "/ipp/print"});
  EXPECT_EQ(plain.out, "Beyond the computer itself this printer serves TLS alone: use ipps://" + where +
                           "/ipp/print or https://" + where + "/\n426");
  const ProgramResult page = RunProgram({"/usr/bin/curl", "-s", "-o", "/dev/null", "-w",
                                         "%{http_code} %{redirect_url}", "http://" + where + "/"});
  EXPECT_EQ(page.out, "301 https://" + where + "/");
  for (const std::string& uri : {"ipp://" + where + "/ipp/print", "ipps://" + where + "/ipp/print",
                                 "ipp://localhost:" + printer.Port() + "/ipp/print"}) {
    const ProgramResult attributes =
        RunProgram({"/usr/bin/ipptool", "-tv", "-T", "20", uri, "get-printer-attributes.test"});
    EXPECT_EQ(attributes.status, 0) << uri << "\n" << attributes.out;
    EXPECT_EQ(IpptoolValue(attributes.out, "printer-name"), "Print to Fax") << uri;
  }
}

TEST_F(IppPrinterTest, ItOffersWhatTheFaxPrinterCan) {
  const std::string attributes = printer_.Ipptool({}, "get-printer-attributes.test").out;
  const std::pair<const char*, const char*> expected[] = {
      {"printer-name", "Print to Fax"},
      {"printer-uri-supported", printer_.Uri().c_str()},
      {"printer-state-reasons", "other-warning"},  // no client receives here
      {"printer-resolution-supported", "204x98dpi,204x196dpi"},
      {"printer-resolution-default", "204x196dpi"},
      {"media-supported",
       "na_letter_8.5x11in,oe_letter-small_8.5x11in,na_legal_8.5x14in,na_invoice_5.5x8.5in,iso_a4_210x297mm,"
       "om_a4-small_210x297mm"},
      // Margins, so that clients fit documents inside them rather than fill borderless media.
      {"media-left-margin-supported", "423"},
      {"media-top-margin-supported", "423"},
      {"print-scaling-default", "fit"},
      {"print-color-mode-supported", "monochrome"},
      {"orientation-requested-default", "portrait"},
      {"sides-supported", "one-sided"},
      {"document-format-supported",
       "application/octet-stream,image/pwg-raster,image/urf,application/pdf,"
       "application/postscript,image/bmp,image/jpeg,image/png,image/tiff,image/x-dcx,image/x-pcx,"
       "image/x-portable-bitmap,text/plain"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(IpptoolValue(attributes, name), value) << name;
}

// The default medium is the one of the user's locale, as CUPS chooses it.
TEST(IppPrinterMediaTest, TheDefaultMediumIsTheOneOfTheLocale) {
  FaxMachine machine;
  for (const auto& [locale, media] :
       {std::pair{"en_US.UTF-8", "na_letter_8.5x11in"}, std::pair{"de_DE.UTF-8", "iso_a4_210x297mm"}}) {
    PrinterApplication printer(machine.Dir(), "", {{"LC_ALL", locale}});
    EXPECT_EQ(printer.PrinterAttribute("media-default"), media) << locale;
  }
}

// On both families of Windows: the hand-over to the client through its window (9x) or pipe (NT).
class IppPrintRoadTest : public IppPrinterTest, public ::testing::WithParamInterface<const char*> {
 protected:
  IppPrintRoadTest() : IppPrinterTest(GetParam()) {}
};

// The three prints share one client and one fax path. Each fax is therefore checked before the
// next document is sent and takes its place.
TEST_P(IppPrintRoadTest, PdfTextAndImagesArriveInTheFaxFolder) {
  auto client = StartHeadlessClient(machine_);
  // PDF: the page Ghostscript renders at the fax printer's resolution.
  const fs::path pdf = documents_.Pdf();
  ExpectCompleted(printer_.Print(pdf));
  ASSERT_TRUE(InFaxFolder());
  std::string where;
  // The size is US Letter at the fax resolution: 8.5 in x 204 = 1734 pixels across and 11 in x 196
  // = 2156 lines down. That is 6 pixels wider than the 1728 of a fax line, hence the step through
  // AsFaxPage before the pixels are compared.
  const PbmImage rendered = AsFaxPage(documents_.Rendered({"-r204x196", "-g1734x2156", "-dPDFFitPage"}, pdf));
  EXPECT_TRUE(SamePixels(DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir()), rendered, &where)) << where;

  // Text: two pages of Courier.
  ExpectCompleted(printer_.Print(documents_.Text()), "2 pages printed to the fax printer");
  // The copy of the PDF's fax may still lie in the folder at this point. InFaxFolder ends only
  // when the copy equals the new fax, so the old one cannot satisfy it.
  ASSERT_TRUE(InFaxFolder());
  EXPECT_EQ(Fax().pageCount, 2);

  // JPEG: scaled onto the page by PAPPL, the square in the middle.
  ExpectCompleted(printer_.Print(documents_.Jpeg()));
  ASSERT_TRUE(InFaxFolder());
  const PbmImage page = DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir());
  // The height is asserted first because the probes below read rows as far down as 2000.
  ASSERT_EQ(page.height, 2156);
  EXPECT_TRUE(page.IsBlack(1728 / 2, 2156 / 2));
  EXPECT_FALSE(page.IsBlack(100, 100));
  EXPECT_FALSE(page.IsBlack(1600, 2000));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, IppPrintRoadTest, ::testing::Values("98", "xp"));

TEST_F(IppPrinterTest, RasterPagesReachTheFaxAsTheyCame) {
  auto client = StartHeadlessClient(machine_);
  const PbmImage fine = AsFaxPage(documents_.Rendered({"-r204x196", "-g1734x2156"}));
  std::string where;
  ExpectCompleted(printer_.Print(documents_.PwgRaster()));
  EXPECT_TRUE(SamePixels(DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir()), fine, &where)) << where;
  // Apple raster at 204 x 204 (all its format can say of the fax printer): scaled to 196 lines an
  // inch, the page whole, its ink where the fine page has it.
  ExpectCompleted(printer_.Print(documents_.AppleRaster()));
  const PbmImage scaled = DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir());
  ASSERT_EQ(scaled.height, fine.height);
  const InkRows expected = InkRowsOf(fine), got = InkRowsOf(scaled);
  EXPECT_NEAR(got.first, expected.first, 2);
  EXPECT_NEAR(got.last, expected.last, 2);
  // Nearest lines differ from a fine rendering at the edges of the strokes only.
  EXPECT_LT(DifferingPixels(scaled, fine), BlackPixels(fine) / 2);
}

// Each case prints the same text twice, once through IPP with job attributes and once with
// ovxprint options, and requires equal pages. One running client takes the faxes of both roads.
TEST_F(IppPrinterTest, ResolutionOrientationAndMediaGiveTheFaxOfOvxprint) {
  auto client = StartHeadlessClient(machine_);
  struct Case {
    std::vector<std::string> defines;
    std::vector<std::string> ovxprint;
    std::string test = "";  // print-job-options.test
  };
  // In IPP, print-quality 3 is draft and 5 is high, and orientation-requested 4 is landscape.
  // Draft pairs with --standard, while high pairs with no resolution option at all: it must give
  // the same fax as ovxprint's default.
  const Case cases[] = {
      {{"print-quality=3"}, {"--standard"}},
      {{"printer-resolution=204x98dpi"}, {"--standard"}, "print-job-resolution.test"},
      {{"orientation-requested=4"}, {"--landscape"}},
      {{"orientation-requested=4", "print-quality=3"}, {"--landscape", "--standard"}},
      {{"media=iso_a4_210x297mm"}, {"--paper", "A4"}},
      {{"media=na_legal_8.5x14in", "print-quality=5"}, {"--paper", "Legal"}},
  };
  const fs::path text = documents_.Text();
  for (const Case& c : cases) {
    ExpectCompleted(printer_.Print(text, c.defines, c.test), "2 pages printed to the fax printer");
    // The IPP fax has to be parsed before ovxprint runs, since the second Fax() reads the same
    // path.
    const OvxFile by_ipp = Fax();
    std::vector<std::string> argv = {ProgramPath("ovxprint"), "--machine", machine_.Dir().string()};
    argv.insert(argv.end(), c.ovxprint.begin(), c.ovxprint.end());
    argv.push_back(text.string());
    ASSERT_EQ(RunProgram(argv).status, 0);
    const OvxFile by_ovxprint = Fax();
    ASSERT_TRUE(by_ipp.valid);
    ASSERT_EQ(by_ipp.pageCount, 2) << c.defines[0];
    // Equal page counts are asserted before the loop, which indexes both lists with the same i.
    ASSERT_EQ(by_ipp.pages.size(), by_ovxprint.pages.size());
    for (size_t i = 0; i < by_ipp.pages.size(); ++i) {
      // The flags are compared as well as the records, so pages with identical lines but different
      // settings do not pass as equal.
      EXPECT_EQ(by_ipp.pages[i].flags, by_ovxprint.pages[i].flags) << c.defines[0];
      EXPECT_EQ(by_ipp.pages[i].records, by_ovxprint.pages[i].records) << c.defines[0] << " page " << i + 1;
    }
  }
}

TEST_F(IppPrinterTest, PageRangesAndCopiesChooseThePagesOfTheFax) {
  auto client = StartHeadlessClient(machine_);
  const fs::path text = documents_.Text();
  ExpectCompleted(printer_.Print(text, {"job-name=whole"}), "2 pages printed to the fax printer");
  const OvxFile whole = Fax();
  ASSERT_EQ(whole.pages.size(), 2u);
  struct Case {
    std::vector<std::string> defines;
    std::vector<size_t> pages;  // of the whole letter
  };
  const Case cases[] = {
      {{"page-ranges=2-2"}, {1}},
      {{"copies=2"}, {0, 1, 0, 1}},
      {{"copies=2", "page-ranges=1-1"}, {0, 0}},
  };
  for (const Case& c : cases) {
    const size_t count = c.pages.size();
    ExpectCompleted(
        printer_.Print(text, c.defines),
        std::to_string(count) + " page" + (count == 1 ? "" : "s") + " printed to the fax printer");
    const OvxFile fax = Fax();
    ASSERT_EQ(fax.pages.size(), count) << c.defines[0];
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(fax.pages[i].records, whole.pages[c.pages[i]].records) << i;
  }
  // Past the document's end: no page, no fax, and a job that says why.
  fs::remove(FaxFile());
  const JobState past = printer_.WaitForJob(printer_.Print(text, {"page-ranges=5-6"}));
  EXPECT_EQ(past.state, "aborted");
  EXPECT_EQ(past.message, "page-ranges 5-6 select no page: the document has 2 pages");
  EXPECT_FALSE(fs::exists(FaxFile()));
}

TEST_F(IppPrinterTest, TenJobsSentAtOnceAllCompleteOneAfterTheOther) {
  // The client's side of each hand-over, reporting every document in turn.
  const fs::path report = ReportFile();
  BackgroundProgram receiver = Receiver(10);
  ASSERT_NE(receiver.ReadLine(), "");
  const fs::path text = documents_.Text("One of ten.\n");
  std::vector<int> jobs(10);
  std::vector<std::thread> senders;
  for (int i = 0; i < 10; ++i) {
    senders.emplace_back([&, i] { jobs[i] = printer_.Print(text, {"job-name=Fax " + std::to_string(i)}); });
  }
  for (std::thread& sender : senders) sender.join();
  for (int job : jobs) ExpectCompleted(job);
  EXPECT_EQ(receiver.Wait(30), 0);

  // Each handed over once, each ended before the next started.
  std::istringstream seen(ReadFileBytes(report));
  std::string line;
  std::getline(seen, line);  // ready
  std::vector<std::string> documents;
  while (std::getline(seen, line)) {
    documents.push_back(line);
    ASSERT_TRUE(std::getline(seen, line));
    EXPECT_EQ(line, "end file");
  }
  std::sort(documents.begin(), documents.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back("start Fax " + std::to_string(i));
  EXPECT_EQ(documents, expected);
}

// Jobs that arrive while another prints wait in the queue and print oldest first; the queue shows
// it as it goes: the job whose fax is made is the one processing, and jobs end in their order.
TEST_F(IppPrinterTest, QueuedJobsPrintOldestFirst) {
  const fs::path report = ReportFile();
  BackgroundProgram receiver = Receiver(6);
  ASSERT_NE(receiver.ReadLine(), "");
  std::vector<int> jobs = {printer_.Print(SlowDocument(), {"job-name=slow"})};
  ASSERT_TRUE(WaitUntil([&] { return printer_.Job(jobs[0]).state == "processing"; }, 10s));
  // Each holds the fax printer a while: its second page is rendered in its turn.
  const fs::path queued = documents_.SpeckledPostScript("queued.ps", 2, 200000);
  for (int i = 1; i <= 5; ++i) jobs.push_back(printer_.Print(queued, {"job-name=Fax " + std::to_string(i)}));

  std::atomic<bool> ended = false;
  std::set<std::string> faults;
  bool queued_job_processing = false;
  std::thread watcher([&] {
    while (!ended) {
      const std::map<int, std::string> active = ActiveJobs();
      if (active.empty()) continue;
      const int oldest_active = active.begin()->first;
      for (const auto& [job, state] : active) {
        if (state != "processing") continue;
        if (job != oldest_active)
          faults.insert("job " + std::to_string(job) + " processing before " + std::to_string(oldest_active));
        if (job != jobs[0]) queued_job_processing = true;
      }
      for (int job : jobs) {
        if (!active.count(job) && job > oldest_active)
          faults.insert("job " + std::to_string(job) + " ended before " + std::to_string(oldest_active));
      }
    }
  });
  ExpectCompleted(jobs[0], "3 pages printed to the fax printer");
  for (int i = 1; i <= 5; ++i) ExpectCompleted(jobs[i], "2 pages printed to the fax printer");
  ended = true;
  watcher.join();
  EXPECT_EQ(faults, std::set<std::string>{});
  EXPECT_TRUE(queued_job_processing);
  EXPECT_EQ(receiver.Wait(30), 0);
  EXPECT_EQ(StartedDocuments(report),
            (std::vector<std::string>{"start slow", "start Fax 1", "start Fax 2", "start Fax 3",
                                      "start Fax 4", "start Fax 5"}));
}

// A paused printer sends no fax: its jobs wait, pending, until it resumes, then print in their
// order.
TEST_F(IppPrinterTest, APausedPrinterSendsNoFaxUntilItResumes) {
  const fs::path report = ReportFile();
  BackgroundProgram receiver = Receiver(2);
  ASSERT_NE(receiver.ReadLine(), "");
  PrinterOperation("Pause-Printer");
  ASSERT_EQ(printer_.PrinterAttribute("printer-state"), "stopped");
  const int first = printer_.Print(documents_.Text("First.\n"), {"job-name=First"});
  const int second = printer_.Print(documents_.Text("Second.\n"), {"job-name=Second"});
  EXPECT_FALSE(WaitUntil([&] { return fs::exists(FaxFile()); }, 3s));
  EXPECT_EQ(printer_.Job(first).state, "pending");
  EXPECT_EQ(printer_.Job(first).message, "waiting: the printer is paused");
  EXPECT_EQ(printer_.Job(second).state, "pending");

  PrinterOperation("Resume-Printer");
  ExpectCompleted(first);
  ExpectCompleted(second);
  EXPECT_EQ(receiver.Wait(30), 0);
  EXPECT_EQ(StartedDocuments(report), (std::vector<std::string>{"start First", "start Second"}));
}

// Paused while a job prints, the printer ends that job and sends no other fax until it resumes
// (the next job was rendered meanwhile and waited only for the fax printer).
TEST_F(IppPrinterTest, PausedWhileAJobPrintsThePrinterEndsItAndSendsNoOther) {
  const fs::path report = ReportFile();
  BackgroundProgram receiver = Receiver(2);
  ASSERT_NE(receiver.ReadLine(), "");
  const int slow = printer_.Print(SlowDocument(), {"job-name=slow"});
  ASSERT_TRUE(WaitUntil([&] { return printer_.Job(slow).state == "processing"; }, 10s));
  const int next = printer_.Print(documents_.Text("Next.\n"), {"job-name=Next"});
  PrinterOperation("Pause-Printer");
  ExpectCompleted(slow, "3 pages printed to the fax printer");
  EXPECT_FALSE(WaitUntil([&] { return printer_.Job(next).state != "pending"; }, 3s));
  EXPECT_EQ(printer_.PrinterAttribute("printer-state"), "stopped");
  EXPECT_EQ(StartedDocuments(report), std::vector<std::string>{"start slow"});

  PrinterOperation("Resume-Printer");
  ExpectCompleted(next);
  EXPECT_EQ(receiver.Wait(30), 0);
  EXPECT_EQ(StartedDocuments(report), (std::vector<std::string>{"start slow", "start Next"}));
}

TEST_F(IppPrinterTest, ACancelledJobLeavesNoFaxAndTheNextOneIsPrinted) {
  auto client = StartHeadlessClient(machine_);
  const fs::path noise = documents_.SpeckledPostScript("noise.ps", 120, 20000);
  const int job = printer_.Print(noise);
  ASSERT_TRUE(
      WaitUntil([&] { return fs::exists(FaxFile()) && fs::file_size(FaxFile()) > 200000; }, 60s, 5ms));
  const ProgramResult cancel = printer_.Ipptool({}, "cancel-current-job.test");
  EXPECT_EQ(cancel.status, 0) << cancel.out;
  EXPECT_EQ(printer_.WaitForJob(job).state, "canceled");
  EXPECT_FALSE(fs::exists(FaxFile()));
  EXPECT_FALSE(fs::exists(machine_.Host("D:\\Default.ovx")));

  ExpectCompleted(printer_.Print(documents_.Text("After the cancelled one.\n")));
  EXPECT_TRUE(InFaxFolder());
}

TEST_F(IppPrinterTest, ABrokenPdfAbortsOnlyItsOwnJob) {
  auto client = StartHeadlessClient(machine_);
  const fs::path broken = machine_.Dir() / "broken.pdf";
  // The content opens with the PDF signature, so the file looks like a PDF at its start and breaks
  // only when it is read further.
  std::ofstream(broken) << "%PDF-1.4\nthis is not a PDF at all\n";
  const fs::path text = documents_.Text("Before and after.\n");
  // All three jobs are sent before any is awaited, which puts the broken one in the queue between
  // two good ones.
  const int before = printer_.Print(text);
  const int bad = printer_.Print(broken, {"job-name=broken.pdf"});
  const int after = printer_.Print(text, {"job-name=after"});
  ExpectCompleted(before);
  const JobState aborted = printer_.WaitForJob(bad);
  EXPECT_EQ(aborted.state, "aborted");
  // The message must quote the job's name, so a user can tell which document failed.
  EXPECT_NE(aborted.message.find("\"broken.pdf\""), std::string::npos) << aborted.message;
  ExpectCompleted(after);
  EXPECT_TRUE(Fax().valid);
}

// Overrides of pages' or documents' attributes are refused in the response, with them returned
// as unsupported, never printed as if they were not there (tests/ipptool/overrides.test says
// what each request gets); overrides that only select pages print the job as it is.
TEST_F(IppPrinterTest, OverridesOfAttributesAreRefused) {
  auto client = StartHeadlessClient(machine_);
  const ProgramResult result =
      printer_.Ipptool({"-f", documents_.Text().string()}, KF_SOURCE_DIR "/tests/ipptool/overrides.test");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  const std::string job = IpptoolValue(result.out, "job-id");
  ASSERT_NE(job, "") << result.out;
  ExpectCompleted(std::stoi(job), "2 pages printed to the fax printer");
  EXPECT_EQ(printer_.PrinterAttribute("overrides-supported"), "document-number,pages");
}

// A machine whose fax printer is not installed yet.
class NoFaxPrinterTest : public ::testing::Test {
 protected:
  // Declared before printer_ for the same reason as in IppPrinterTest: the printer application is
  // given this machine's folder.
  TempMachine machine_;
  PrinterApplication printer_{machine_.Dir()};
};

TEST_F(NoFaxPrinterTest, ThePrinterShowsAnErrorAndItsJobsWaitForTheFaxPrinter) {
  auto client = StartHeadlessClient(machine_);
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-reasons"), "offline");
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-message").rfind("the fax printer is not installed", 0),
            0u);
  std::ofstream(machine_.Dir() / "letter.txt") << "Waiting for the driver.\n";
  const int first = printer_.Print(machine_.Dir() / "letter.txt");
  const int second = printer_.Print(machine_.Dir() / "letter.txt");
  const std::string waiting =
      "waiting: the fax printer is not installed (no OVXGEN.DRV in C:\\WINDOWS\\SYSTEM); install it with: kelvofax "
      "--machine ";
  EXPECT_TRUE(WaitUntil([&] { return printer_.Job(first).message.rfind(waiting, 0) == 0; }, 10s))
      << printer_.Job(first).message;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(printer_.Job(first).state, "processing");
  EXPECT_EQ(printer_.Job(second).state, "pending");
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-reasons"), "offline");
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));

  PlaceFaxDriver(machine_);
  EXPECT_EQ(printer_.WaitForJob(first).state, "completed");
  EXPECT_EQ(printer_.WaitForJob(second).state, "completed");
  EXPECT_EQ(printer_.PrinterAttribute("printer-state-reasons"), "none");
}

// Port 0 is a port the kernel hands out (from its range of ephemeral ports), one for each printer
// application started at the same time.
TEST(KelvofaxPrinterCommandTest, PortZeroTakesAPortTheKernelSaysIsFree) {
  int low = 0, high = 0;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  // Two machines: one printer application serves a machine.
  FaxMachine machine, other;
  PrinterApplication first(machine.Dir());
  PrinterApplication second(other.Dir());
  EXPECT_NE(first.Port(), second.Port());
  for (const PrinterApplication* printer : {&first, &second}) {
    const int port = std::stoi(printer->Port());
    EXPECT_GE(port, low);
    EXPECT_LE(port, high);
    EXPECT_EQ(printer->PrinterAttribute("printer-uri-supported"), printer->Uri());
  }
}

TEST(KelvofaxPrinterCommandTest, BadInputEndsItWithOneLine) {
  const ProgramResult no_machine =
      RunProgram({ProgramPath("kelvofax-printer"), "--machine", "/no/such/machine"});
  EXPECT_EQ(no_machine.status, 1);
  EXPECT_EQ(no_machine.err, "kelvofax-printer: /no/such/machine is not a machine (no machine.ini)\n");
  for (const char* port : {"abc", "70000", "-1"}) {
    const ProgramResult bad = RunProgram({ProgramPath("kelvofax-printer"), "--port", port});
    EXPECT_EQ(bad.status, 2) << port;
    EXPECT_EQ(bad.err.rfind("Usage: kelvofax-printer [--machine DIR] [--port N] [--listen ADDRESS", 0), 0u)
        << bad.err;
  }
  // A port another printer application holds.
  FaxMachine machine;
  PrinterApplication first(machine.Dir());
  const std::string port = first.Port();
  const ProgramResult second =
      RunProgram({ProgramPath("kelvofax-printer"), "--machine", machine.Dir().string(), "--port", port});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("kelvofax-printer: cannot listen on localhost port " + port + "\n"),
            std::string::npos)
      << second.err;
  const ProgramResult no_group = RunProgram({ProgramPath("kelvofax-printer"), "--machine",
                                             machine.Dir().string(), "--admin-group", "kf-no-such-group"});
  EXPECT_EQ(no_group.status, 1);
  EXPECT_EQ(no_group.err, "kelvofax-printer: there is no group kf-no-such-group (--admin-group)\n");
  const ProgramResult no_certificate =
      RunProgram({ProgramPath("kelvofax-printer"), "--machine", machine.Dir().string(), "--port", "0",
                  "--listen", "*", "--certificate", "/no/such.crt", "--key", "/no/such.key"});
  EXPECT_EQ(no_certificate.status, 1);
  EXPECT_NE(no_certificate.err.find("kelvofax-printer: cannot use /no/such.crt: No such file or directory\n"),
            std::string::npos)
      << no_certificate.err;
  // A certificate comes with its key.
  EXPECT_EQ(RunProgram({ProgramPath("kelvofax-printer"), "--certificate", "/no/such.crt"}).status, 2);
}

}  // namespace
