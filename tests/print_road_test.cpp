// Printing to the fax printer as a user does: ovxprint in a process of its own on a machine with
// OVXGEN.DRV in its system folder, and receivers of the fax in further processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ovx/ovx_format.h"
#include "platform/win/files/machine.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

// The lengths are spelled out because both strings hold zero bytes, at which a string built from
// the bare literal would end.
const std::string kWhiteLine("\x00\x80\xB2\x59\x01\x00", 6);
const std::string kEndOfPage("\x00\x80\x00\x08\x80\x00\x08\x80\x00\x08\x80\x00", 12);

// No client receives: every fax stays in C:\DEFAULT.OVX, and ovxprint says so.
class PrintRoadTest : public ::testing::Test {
 protected:
  PrintRoadTest() { PlaceFaxDriver(machine_); }

  // A PBM file of these images in the machine's folder.
  std::string Pbm(const std::string& name, const std::vector<PbmImage>& images) {
    std::string path = (machine_.Dir() / name).string();
    WritePbmFile(path, images);
    return path;
  }

  std::vector<std::string> Print(std::vector<std::string> args) {
    // Builds the command line without running it, so the same arguments serve RunProgram, which
    // waits for the end, and BackgroundProgram, which can be signalled meanwhile. Options in args
    // must stand before the files, as callers pass them.
    args.insert(args.begin(), {ProgramPath("ovxprint"), "--machine", machine_.Dir().string()});
    return args;
  }

  std::string File(const std::string& name, const std::string& bytes);

  OvxFile Fax(const std::string& win_path = "C:\\DEFAULT.OVX") {
    return ParseOvx(ReadFileBytes(machine_.Host(win_path)));
  }

  void WriteDriverSettings(const std::string& text) {
    std::ofstream(machine_.Host("C:\\WINDOWS\\OVXPDENG.INI")) << text;
  }

  TempMachine machine_;
};

TEST_F(PrintRoadTest, AWhitePageGivesOneWhiteRecordPerLine) {
  struct Case {
    std::vector<std::string> options;
    size_t lines;
    uint16_t flags;
  };
  // The page image is the same in both cases. --standard halves the line count, 2156 to 1078, and
  // changes the page flags from 5 to 4.
  const Case cases[] = {{{}, 2156, 5}, {{"--standard"}, 1078, 4}};
  std::string page = Pbm("white.pbm", {BlankImage(1728, 100)});
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(page);
    ProgramResult result = RunProgram(Print(args));
    ASSERT_TRUE(NoClientReceived(result));
    OvxFile fax = Fax();
    ASSERT_TRUE(fax.valid);
    EXPECT_EQ(fax.pageCount, 1);
    EXPECT_NE(fax.dateTime, 0u);
    // The field is 21 bytes long: a zero byte, then 20 spaces.
    EXPECT_EQ(fax.stationField, std::string(1, '\0') + std::string(20, ' '));
    ASSERT_EQ(fax.pages.size(), 1u);
    EXPECT_EQ(fax.pages[0].flags, c.flags);
    std::vector<std::string> expected(c.lines, kWhiteLine);
    expected.push_back(kEndOfPage);
    EXPECT_EQ(fax.pages[0].records, expected) << c.lines;
    // A record counts two bytes more than its content: 6 + 2 = 8 for a white line and 12 + 2 = 14
    // for the end of the page. With 1078 lines that makes 1078 * 8 + 14 = 8638.
    EXPECT_EQ(fax.pages[0].imageLength, c.lines * 8 + 14);
  }
}

TEST_F(PrintRoadTest, PaperAndOrientationSetTheNumberOfFaxLines) {
  struct Case {
    std::vector<std::string> options;
    size_t lines;
  };
  // The image has 300 lines throughout, so the count comes from the options alone. The landscape
  // counts are multiples of 8: 2160 is the next one above the Letter page's 2156, and 1672 the
  // next above Statement's 1666.
  const Case cases[] = {
      {{"--paper", "Statement"}, 1666},
      {{"--paper", "ledger"}, 2156},
      {{"--paper", "Legal"}, 2744},
      {{"--paper", "A4"}, 2291},
      {{"--landscape"}, 2160},
      {{"--landscape", "--standard"}, 1080},
      {{"--landscape", "--paper", "Statement"}, 1672},
  };
  std::string page = Pbm("text.pbm", {TextLikeImage(1728, 300, 1)});
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(page);
    ProgramResult result = RunProgram(Print(args));
    ASSERT_TRUE(NoClientReceived(result));
    OvxFile fax = Fax();
    ASSERT_TRUE(fax.valid);
    ASSERT_EQ(fax.pages.size(), 1u);
    // The extra record is the one that ends the page. The last option names the failing case, so a
    // case needs at least one option.
    EXPECT_EQ(fax.pages[0].records.size(), c.lines + 1) << c.options.back();
  }
}

TEST_F(PrintRoadTest, TheFaxDecodesToThePagesTheApplicationDrew) {
  const PbmImage text = TextLikeImage(1728, 1000, 2);
  const PbmImage wide = RandomImage(1900, 200, 3);
  ProgramResult result =
      RunProgram(Print({Pbm("a.pbm", {text, wide}), Pbm("b.pbm", {RandomImage(1000, 500, 4)})}));
  ASSERT_TRUE(NoClientReceived(result));
  OvxFile fax = Fax();
  ASSERT_TRUE(fax.valid);
  // Pages follow the order of the files and of the images within them: two from a.pbm, then one
  // from b.pbm.
  ASSERT_EQ(fax.pageCount, 3);
  // A Letter page is 1734 x 2156: the image at its top-left corner, cut to 1728, white below.
  std::string where;
  // The text has 1000 lines, so the comparison also covers the 1156 white lines below it. The
  // second page tests the other direction: its image is 1900 wide and loses its last 172 columns.
  EXPECT_TRUE(SamePixels(DecodeWithG3topbm(fax.pages[0], machine_.Dir()), OnPage(text, 1728, 2156), &where))
      << where;
  EXPECT_TRUE(SamePixels(DecodeWithG3topbm(fax.pages[1], machine_.Dir()), OnPage(wide, 1728, 2156), &where))
      << where;
}

TEST_F(PrintRoadTest, AStandardPageCombinesEachPairOfLinesBlackWinning) {
  PbmImage image = BlankImage(1728, 8);
  image.SetBlack(10, 0, true);  // line pair 0: black in the first line
  image.SetBlack(20, 3, true);  // line pair 1: black in the second line
  ProgramResult result = RunProgram(Print({"--standard", Pbm("pairs.pbm", {image})}));
  ASSERT_TRUE(NoClientReceived(result));
  PbmImage page = DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir());
  ASSERT_EQ(page.height, 1078);
  EXPECT_TRUE(page.IsBlack(10, 0));
  EXPECT_TRUE(page.IsBlack(20, 1));
  // The dots must not spread into the neighbouring line either.
  EXPECT_FALSE(page.IsBlack(20, 0));
  EXPECT_FALSE(page.IsBlack(10, 1));
}

TEST_F(PrintRoadTest, LandscapePagesReachTheFaxTurned) {
  PbmImage image = BlankImage(300, 200);
  // The two arms differ in length, 100 and 60 pixels, and meet in one corner, so a page turned the
  // wrong way or mirrored cannot match.
  for (int y = 20; y < 120; ++y) image.SetBlack(10, y, true);  // the stem of an F
  for (int x = 10; x < 70; ++x) image.SetBlack(x, 20, true);
  ProgramResult result = RunProgram(Print({"--landscape", Pbm("f.pbm", {image})}));
  ASSERT_TRUE(NoClientReceived(result));
  PbmImage page = DecodeWithG3topbm(Fax().pages.at(0), machine_.Dir());
  std::string where;
  EXPECT_TRUE(SamePixels(page, TurnedCounterClockwise(OnPage(image, 2156, 1734)), &where)) << where;
  // Turning counter-clockwise makes the old y the column and counts the old x up from the last of
  // the 2160 rows: (10, 20) lands on (20, 2159 - 10) = (20, 2149).
  EXPECT_TRUE(page.IsBlack(20, 2159 - 10));  // the F's top-left corner at the fax's bottom-left
}

TEST_F(PrintRoadTest, TextAndPostScriptArePrintedThroughGhostscript) {
  std::string text = (machine_.Dir() / "letter.txt").string();
  // The form feed starts a second page, so the text gives two of the three pages expected below
  // and cover.ps the third.
  std::ofstream(text) << "Dear reader,\n\nthis letter goes by fax.\n\fPage two.\n";
  ProgramResult result =
      RunProgram(Print({"--title", "Letter to the reader", text, KF_SOURCE_DIR "/samples/cover.ps"}));
  ASSERT_TRUE(NoClientReceived(result));
  OvxFile fax = Fax();
  ASSERT_TRUE(fax.valid);
  ASSERT_EQ(fax.pageCount, 3);
  PbmImage first = DecodeWithG3topbm(fax.pages[0], machine_.Dir());
  // Counting black pixels in the corner shows that text was drawn without depending on the exact
  // shapes of the font Ghostscript picks.
  int black = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 600; ++x) black += first.IsBlack(x, y);
  }
  EXPECT_GT(black, 100);  // the first line of text, top left
}

// A file of these bytes in the machine's folder.
std::string PrintRoadTest::File(const std::string& name, const std::string& bytes) {
  std::string path = (machine_.Dir() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Every process whose command line holds `text`, as /proc shows them.
std::vector<pid_t> ProcessesWith(const std::string& text) {
  std::vector<pid_t> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Process folders in /proc have names made of digits alone; other entries are passed over.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string command = ReadFileBytes(entry.path() / "cmdline");
    // The arguments in cmdline are separated by zero bytes. With spaces in their place, a text
    // that spans several arguments can be found too.
    std::replace(command.begin(), command.end(), '\0', ' ');
    if (command.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

TEST_F(PrintRoadTest, EveryBadInputIsOneLineNamingTheFileAndLeavesNothing) {
  const std::string good = Pbm("good.pbm", {BlankImage(100, 100)});
  const std::string dir = (machine_.Dir() / "folder").string();
  fs::create_directory(dir);
  const std::string fifo = (machine_.Dir() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string binary = File("binary.dat", std::string("\x7F"
                                                            "ELF\x01\x00\x00",
                                                            7));
  const std::string empty = File("empty.txt", "");
  const std::string huge_pbm = File("huge.pbm", "P4\n900000 900000\n");
  const std::string pdf_without_pages =
      File("none.pdf",
           "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
  const std::string broken_pdf = File("broken.pdf", "%PDF-1.4\ngarbage\n");
  const std::string third_page_fails = File("three.ps", "%!PS\nshowpage\nshowpage\nnosuchoperator\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;
    bool whole = true;  // else the start of the line, which ends in Ghostscript's own words
  };
  const Case cases[] = {
      {{good, binary}, binary + ": not a PDF, PostScript, PBM, JPEG, PNG or text file"},
      {{good, "/no/such/file.pdf"}, "/no/such/file.pdf: no such file"},
      {{empty}, empty + ": the file is empty"},
      {{dir}, dir + ": a directory, not a file"},
      {{fifo}, fifo + ": a pipe, not a file"},
      {{"/dev/zero"}, "/dev/zero: a device, not a file"},
      {{huge_pbm}, huge_pbm + ": PBM data cut short"},
      {{pdf_without_pages}, pdf_without_pages + ": the PDF has no pages"},
      {{good, broken_pdf}, broken_pdf + ": Ghostscript could not render page 1: ", false},
      {{third_page_fails},
       third_page_fails + ": Ghostscript could not render page 3: /undefined in nosuchoperator"},
      {{"--paper", "Tabloid", good},
       "unknown paper \"Tabloid\" (Letter, Letter Small, Ledger, Legal, Statement, A4, A4 Small)"},
  };
  const fs::path temporary = MakeTempDir("ovxprint-tmp");
  for (const Case& c : cases) {
    ProgramResult result = RunProgram(Print(c.args), {{"TMPDIR", temporary.string()}});
    EXPECT_EQ(result.status, 1);
    const std::string line = "ovxprint: " + c.error;
    if (c.whole) {
      EXPECT_EQ(result.err, line + "\n");
    } else {
      EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX"))) << c.error;
    EXPECT_TRUE(fs::is_empty(temporary)) << c.error;
  }
  fs::remove_all(temporary);
  fs::remove(machine_.Host("C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV"));
  ProgramResult result = RunProgram(Print({good}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "ovxprint: the fax printer is not installed (no OVXGEN.DRV in C:\\WINDOWS\\SYSTEM); install it "
            "with: kelvofax --machine " +
                machine_.Dir().string() +
                " install --source CABINET (the Windows setup cabinet it asks for)\n");
}

// The fax's page count is 16 bits: one page more would make a fax that says it holds none.
TEST_F(PrintRoadTest, ADocumentPastThePageLimitIsRefusedAndLeavesNoFax) {
  std::string tiny_pages;
  for (int page = 0; page <= kOvxPageLimit; ++page) tiny_pages += std::string("P4\n1 1\n\0", 8);
  const std::string many = File("many.pbm", tiny_pages);
  ProgramResult result = RunProgram(Print({"--standard", "--paper", "Statement", many}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ovxprint: the document has more than 65535 pages, the most one fax holds\n");
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));
}

// A machine that lacks its drives is broken, not one without the fax printer.
TEST_F(PrintRoadTest, AMachineWithoutItsWindowsDriveIsToldSo) {
  const fs::path ini = machine_.Dir() / "machine.ini";
  const std::string whole = ReadFileBytes(ini);
  const std::string page = Pbm("page.pbm", {BlankImage(8, 8)});
  const std::string drives = "[drives]\r\nC=C\r\nD=D\r\nZ=/\r\n";
  ASSERT_NE(whole.find(drives), std::string::npos);
  struct Case {
    std::string ini;
    std::string error;
  };
  const Case cases[] = {
      {std::string(whole).replace(whole.find(drives), drives.size(), ""),
       ini.string() + " maps no drives (it has no [drives] section)"},
      {std::string(whole).replace(whole.find("C=C\r\n"), 5, ""),
       ini.string() + " maps no drive C:, which holds the Windows folder"},
      {std::string(whole).replace(whole.find("C=C\r\n"), 5, "C=gone\r\n"),
       "the machine's drive C: is missing (no folder " + (machine_.Dir() / "gone").string() + ")"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(ini, c.ini);
    ProgramResult result = RunProgram(Print({page}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ovxprint: " + c.error + "\n");
  }
}

TEST_F(PrintRoadTest, AFileWithoutAPageToPrintLeavesTheFaxBeforeItAlone) {
  // This first print has to succeed in writing a fax, because the checks below compare against its
  // bytes.
  ASSERT_TRUE(NoClientReceived(RunProgram(Print({Pbm("good.pbm", {TextLikeImage(1728, 300, 10)})}))));
  const std::string fax = ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"));
  ASSERT_TRUE(ParseOvx(fax).valid);
  // The two files fail in different places: the PDF when Ghostscript renders it, the PBM when its
  // data ends after one byte of the 216 * 2156 = 465696 its header calls for.
  for (const std::string& bad :
       {File("broken.pdf", "%PDF-1.4\ngarbage\n"), File("cut.pbm", "P4 1728 2156\n\x01")}) {
    EXPECT_EQ(RunProgram(Print({bad})).status, 1) << bad;
    // Comparing all bytes also catches a fax rewritten with the same pages but a new date and
    // time.
    EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX")), fax) << bad;
  }
}

TEST_F(PrintRoadTest, AnImageLargerThanThePageIsCutToItWithAWarning) {
  // Far wider than any page: only the part on the page is kept.
  const PbmImage wide = RandomImage(1 << 19, 8, 7);
  // The small image in front shows that the warning counts images from 1 and passes over those
  // that fit. The wide one, 524288 pixels across, is then image 2 in the warning but pages.at(1)
  // in the fax.
  const std::string file = Pbm("wide.pbm", {BlankImage(8, 8), wide});
  ProgramResult result = RunProgram(Print({file}));
  ASSERT_TRUE(NoClientReceived(result));
  // The whole output is compared, so a second warning or one for the first image would fail here.
  EXPECT_EQ(result.err, "ovxprint: warning: " + file +
                            ": image 2 is larger than the page and is cut to it\n"
                            "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n");
  std::string where;
  EXPECT_TRUE(
      SamePixels(DecodeWithG3topbm(Fax().pages.at(1), machine_.Dir()), OnPage(wide, 1728, 2156), &where))
      << where;
}

TEST_F(PrintRoadTest, GhostscriptNeitherOutlivesOvxprintNorLeavesFilesBehind) {
  // One page is finished and then the program loops forever, so Ghostscript ends only when
  // something stops it.
  const std::string endless = File("endless.ps", "%!PS\nshowpage\n{} loop\n");
  const fs::path temporary = MakeTempDir("ovxprint-tmp");
  const std::vector<std::pair<std::string, std::string>> env = {{"TMPDIR", temporary.string()}};
  ProgramResult timed_out = RunProgram(Print({"--timeout", "0.5", endless}), env);
  EXPECT_EQ(timed_out.status, 1);
  EXPECT_EQ(timed_out.err, "ovxprint: " + endless + ": Ghostscript did not finish in 0.5 seconds\n");
  EXPECT_TRUE(ProcessesWith(endless).empty());
  // SIGKILL stands last because the fax file is not checked after it: one left behind then cannot
  // upset the check of another signal.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    BackgroundProgram print(Print({endless}), env);
    // Two command lines hold the path, ovxprint's own and Ghostscript's. Signalling before both
    // are there would not show what becomes of a running Ghostscript.
    ASSERT_TRUE(WaitUntil([&] { return ProcessesWith(endless).size() == 2; }, 10s)) << signal;
    print.Signal(signal);
    // ovxprint catches the other signals and exits with 1. SIGKILL cannot be caught, and Wait
    // reports -1 for it.
    EXPECT_EQ(print.Wait(10), signal == SIGKILL ? -1 : 1) << signal;
    // Polled rather than checked once, as Ghostscript may still be ending when Wait has returned
    // for ovxprint.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesWith(endless).empty(); }, 5s)) << signal;
    if (signal != SIGKILL) {
      EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX"))) << signal;
    }
    // This holds after SIGKILL too, when ovxprint gets no chance to tidy up on its way out.
    EXPECT_TRUE(fs::is_empty(temporary)) << signal;
  }
  fs::remove_all(temporary);
}

// The time limit is that of the whole rendering, the printing of the pages it gave meanwhile
// too; Ghostscript's memory is bounded.
TEST_F(PrintRoadTest, TheTimeLimitBoundsAWholeFileAndGhostscriptsMemoryIsBounded) {
  const std::string endless_pages = File("pages.ps", "%!PS\n{ 72 72 moveto (x) show showpage } loop\n");
  const std::string text_line = File("line.txt", std::string(20 << 20, 'x') + "\n");
  const std::string allocating =
      File("alloc.ps", "%!PS\n/hold [ 0 1 767 { pop 1048576 string } for ] def\nshowpage\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--timeout", "2", endless_pages}, endless_pages + ": Ghostscript did not finish in 2 seconds"},
      {{"--timeout", "2", text_line}, text_line + ": Ghostscript did not finish in 2 seconds"},
      {{allocating}, allocating + ": Ghostscript could not render page 1: /VMerror in --string--"},
  };
  for (const Case& c : cases) {
    ProgramResult result = RunProgram(Print(c.args));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ovxprint: " + c.error + "\n");
    EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX"))) << c.error;
  }
}

TEST_F(PrintRoadTest, APrintKilledDuringItsDocumentHoldsUpNoPrintAfterIt) {
  // Noise compresses badly, so the fax grows fast, and 100 copies of the page keep the job running
  // long after the wait below has seen enough of it.
  const std::string page = Pbm("noise.pbm", {RandomImage(1728, 2156, 8)});
  BackgroundProgram killed(Print(std::vector<std::string>(100, page)));
  const fs::path fax = machine_.Host("C:\\DEFAULT.OVX");
  // More than 100000 bytes on disk shows that the document is under way. The short 2 ms polling
  // lets the kill follow soon after.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(fax) && fs::file_size(fax) > 100000; }, 30s, 2ms));
  killed.Kill();
  ProgramResult result =
      RunProgram(Print({"--title", "After the kill", Pbm("p.pbm", {TextLikeImage(1728, 200, 9)})}));
  // Printed at once, without waiting: no client takes it here.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n");
  OvxFile after = Fax();
  // A valid fax of one page shows that the new print replaced the unfinished file and did not add
  // to it.
  EXPECT_TRUE(after.valid);
  EXPECT_EQ(after.pageCount, 1);
}

TEST_F(PrintRoadTest, ACancelledJobLeavesNoFile) {
  const std::string page = Pbm("noise.pbm", {RandomImage(1728, 2156, 5)});
  const fs::path fax = machine_.Host("C:\\DEFAULT.OVX");
  // Both rounds watch the same path. The second depends on the first having removed its file, or
  // the size test would pass at once on the old one.
  for (int signal : {SIGINT, SIGTERM}) {
    BackgroundProgram print(Print(std::vector<std::string>(100, page)));
    WaitUntil([&] { return fs::exists(fax) && fs::file_size(fax) > 100000; }, 30s, 2ms);
    print.Signal(signal);
    // The exit status 1 tells a print that handled the signal and ended by itself from one killed
    // by it.
    EXPECT_EQ(print.Wait(30), 1) << signal;
    EXPECT_FALSE(fs::exists(fax)) << signal;
  }
}

// The client's side of the caption handshake, in another process.
class HandOverTest : public PrintRoadTest {
 protected:
  std::vector<std::string> Receiver(const std::string& answer) {
    return {ProgramPath("fax_receiver"), "caption", answer, report_.string()};
  }
  // The receiver learns its machine from the environment, where ovxprint takes it as an option.
  std::vector<std::pair<std::string, std::string>> Env() {
    return {{win::kMachineVariable, machine_.Dir().string()}};
  }
  std::string Report() { return ReadFileBytes(report_); }

  // Uses machine_, which is ready by then because the base class is constructed before this
  // member.
  fs::path report_ = machine_.Dir() / "report.txt";
};

TEST_F(HandOverTest, TheClientNamesTheFileAndFindsTheFaxThere) {
  fs::create_directory(machine_.Host("D:\\") / "Fax");
  BackgroundProgram receiver(Receiver("D:\\FAX\\Received Fax.ovx"), Env());
  // ReadLine waits for the receiver's first line of output. Printing before that could find no
  // client yet.
  ASSERT_NE(receiver.ReadLine(), "");
  ProgramResult result =
      RunProgram(Print({"--title", "Quarterly report", Pbm("p.pbm", {TextLikeImage(1728, 200, 6)})}));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "ovxprint: 1 page of \"Quarterly report\" printed to the fax printer\n");
  EXPECT_EQ(receiver.Wait(10), 0);
  // What follows "ready " differs from run to run, so it is copied out of the report itself: in
  // "ready 1234" the line ends at 10, and 10 - 6 = 4 characters are taken. The comparison
  // therefore tests the text around it.
  EXPECT_EQ(Report(),
            "ready " + Report().substr(6, Report().find('\n') - 6) + "\nstart Quarterly report\nend file\n");
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));
  // The receiver answered with D:\FAX, so finding the fax under D:\Fax also shows that case does
  // not matter in the path.
  OvxFile fax = Fax("D:\\Fax\\Received Fax.ovx");
  EXPECT_TRUE(fax.valid);
  EXPECT_EQ(fax.pageCount, 1);
  EXPECT_FALSE(fs::exists(machine_.Host("D:\\Fax\\$$1.$$$")));
}

// The client is gone before it took the fax: ovxprint says so, and the fax stays.
TEST_F(HandOverTest, AClientThatEndsDuringTheHandOverLeavesTheFaxWhereItIs) {
  BackgroundProgram receiver({ProgramPath("fax_receiver"), "dies", report_.string()}, Env());
  ASSERT_NE(receiver.ReadLine(), "");
  EXPECT_TRUE(NoClientReceived(RunProgram(Print({Pbm("p.pbm", {BlankImage(8, 8)})}))));
  EXPECT_EQ(receiver.Wait(10), 0);
  // The start message proves that the client was there when the print began. Without --title the
  // document carries the file's name.
  EXPECT_NE(Report().find("start p.pbm\n"), std::string::npos) << Report();
  EXPECT_TRUE(Fax().valid);
}

TEST_F(HandOverTest, ANameDifferingOnlyInCaseMovesNothing) {
  // The answer is the fax's present place in other letters. Treating it as a different file, for
  // instance by clearing the target before a move, would lose the fax.
  BackgroundProgram receiver(Receiver("c:\\default.ovx"), Env());
  ASSERT_NE(receiver.ReadLine(), "");
  ASSERT_EQ(RunProgram(Print({Pbm("p.pbm", {BlankImage(8, 8)})})).status, 0);
  EXPECT_EQ(receiver.Wait(10), 0);
  EXPECT_NE(Report().find("end file\n"), std::string::npos);
  EXPECT_TRUE(Fax().valid);
}

TEST_F(HandOverTest, AutoExecStartsTheClientAndTheDriverWaitsForIt) {
  WriteDriverSettings("[Settings]\r\nAutoExec=" + ProgramPath("fax_receiver") + "\r\n");
  // AutoExec gives just the program, so the receiver's arguments travel in FAX_RECEIVER, inherited
  // through ovxprint's environment.
  ProgramResult result = RunProgram(Print({"--title", "Started on demand", Pbm("p.pbm", {BlankImage(8, 8)})}),
                                    {{"FAX_RECEIVER", "caption D:\\AUTO.OVX " + report_.string()}});
  ASSERT_EQ(result.status, 0) << result.err;
  // The test did not start this receiver and cannot wait for its exit, so it polls the report for
  // the closing line, which may come after ovxprint has ended.
  WaitUntil([&] { return Report().find("end ") != std::string::npos; }, 10s);
  EXPECT_NE(Report().find("start Started on demand\nend file\n"), std::string::npos) << Report();
  EXPECT_TRUE(Fax("D:\\AUTO.OVX").valid);
}

TEST_F(HandOverTest, ARegisteredShellGetsItsMessagesAndTheFileUnderItsName) {
  BackgroundProgram shell({ProgramPath("fax_receiver"), "shell", report_.string()}, Env());
  // The handle exists only once the shell runs, so the settings that name it are written after
  // this line is read and before the print.
  std::string handle = shell.ReadLine();
  ASSERT_NE(handle, "");
  WriteDriverSettings("[Settings]\r\nShellHandle=" + handle + "\r\nShellName=D:\\SHELL.OVX\r\n");
  ASSERT_EQ(RunProgram(Print({Pbm("p.pbm", {BlankImage(8, 8), BlankImage(8, 8)})})).status, 0);
  EXPECT_EQ(shell.Wait(10), 0);
  // The report's first line is skipped; the rest is compared whole, so a missing, extra or
  // reordered message fails.
  EXPECT_EQ(Report().substr(Report().find('\n') + 1),
            "posted 32397\nposted 32400\nposted 32400\nposted 32398\n");
  EXPECT_TRUE(Fax("D:\\SHELL.OVX").valid);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));
  std::string settings = ReadFileBytes(machine_.Host("C:\\WINDOWS\\OVXPDENG.INI"));
  // The line end directly after the equals sign matches an empty value only: the registration is
  // cleared once the document is handed over.
  EXPECT_NE(settings.find("ShellHandle=\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ShellName=\r\n"), std::string::npos) << settings;
}

// The code of a module's shared library, by symbol: each function it defines.
std::set<std::string> DefinedFunctions(const std::string& file, const std::string& table) {
  test_support::ProgramResult listed =
      test_support::RunProgram({"/usr/bin/nm", table, "--defined-only", file});
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::set<std::string> functions;
  std::istringstream lines(listed.out);
  for (std::string address, kind, name; lines >> address >> kind >> name;)
    if (kind == "T") functions.insert(name);
  return functions;
}

// The printing programs hold none of the drivers' code: it is a module loaded when a document is
// printed. ovxprint has no window, so it links no toolkit either.
TEST(PrintingPrograms, HoldNoDriverCodeAndOvxprintNoToolkit) {
  for (const char* module : {"ovxgen", "ovxpdent"}) {
    std::set<std::string> driver =
        DefinedFunctions(std::string(KF_BINARY_DIR) + "/modules/" + module + ".so", "-D");
    ASSERT_FALSE(driver.empty()) << module;
    for (const char* program : {"ovxprint", "kelvofax"}) {
      std::set<std::string> own = DefinedFunctions(test_support::ProgramPath(program), "-a");
      for (const std::string& function : driver)
        EXPECT_EQ(own.count(function), 0u) << program << " holds " << module << "'s " << function;
    }
  }
  test_support::ProgramResult linked =
      test_support::RunProgram({"/usr/bin/ldd", test_support::ProgramPath("ovxprint")});
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(linked.out.find("fltk"), std::string::npos);
  EXPECT_EQ(linked.out.find("libX11"), std::string::npos);
}

}  // namespace
