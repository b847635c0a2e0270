// Progress on long work, as a user sees it on a terminal (a pseudo-terminal here): one line
// rewritten in place while pages are printed or written, gone when the program ends; nothing of
// it with --quiet or when the output is not a terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// What a terminal shows after these bytes: a carriage return goes back to the start of the
// line, other characters overwrite it; trailing blanks of a line are not seen.
std::string Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (char c : bytes) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  std::string screen;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + (i + 1 < lines.size() ? "\n" : "");
  }
  return screen;
}

class TerminalProgressTest : public ::testing::Test {
 protected:
  TerminalProgressTest() {
    PlaceFaxDriver(machine_);
    const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 50, 4), 0);
    WriteFileBytes(machine_.Dir() / "fax.ovx", OvxFileBytes({page, page, page}));
    WritePbmFile(Path("pages.pbm"),
                 {TextLikeImage(1728, 100, 1), TextLikeImage(1728, 100, 2), TextLikeImage(1728, 100, 3)});
  }
  std::string Path(const std::string& name) const { return (machine_.Dir() / name).string(); }
  std::vector<std::string> Command(const std::string& program, std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath(program), "--machine", machine_.Dir().string()});
    return args;
  }

  TempMachine machine_;
};

// Pages are printed as they are rendered, so the page shown is the page of its file. No client
// takes the fax here: the last line is ovxprint's saying so.
TEST_F(TerminalProgressTest, OvxprintShowsThePageBeingPrintedAndItsFile) {
  const std::string printed = "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n";
  ProgramResult shown = RunOnTerminal(Command("ovxprint", {Path("pages.pbm")}));
  EXPECT_EQ(shown.status, 1);
  for (const std::string& step :
       {"\rrendering " + Path("pages.pbm"), "\rprinting page 1 of " + Path("pages.pbm"),
        "\rprinting page 2 of " + Path("pages.pbm"), "\rprinting page 3 of " + Path("pages.pbm")}) {
    EXPECT_NE(shown.out.find(step), std::string::npos) << step;
  }
  EXPECT_EQ(Screen(shown.out), printed);

  ProgramResult quiet = RunOnTerminal(Command("ovxprint", {"--quiet", Path("pages.pbm")}));
  EXPECT_EQ(quiet.out, printed);
  ProgramResult piped = RunProgram(Command("ovxprint", {Path("pages.pbm")}));
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, printed);
}

TEST_F(TerminalProgressTest, KelvofaxShowsThePageBeingWrittenBetweenTheNamesOfThePagesWritten) {
  std::string written;
  for (int page = 1; page <= 3; ++page) written += Path("scan" + std::to_string(page) + ".tif") + "\n";
  ProgramResult shown = RunOnTerminal(Command("kelvofax", {"tif", Path("fax.ovx"), Path("scan.tif")}));
  EXPECT_EQ(shown.status, 0);
  for (const char* step : {"\rwriting page 1 of 3", "\rwriting page 2 of 3", "\rwriting page 3 of 3"}) {
    EXPECT_NE(shown.out.find(step), std::string::npos) << step;
  }
  EXPECT_EQ(Screen(shown.out), written);

  ProgramResult quiet = RunOnTerminal(Command("kelvofax", {"-q", "tif", Path("fax.ovx"), Path("scan.tif")}));
  EXPECT_EQ(quiet.out, written);
  ProgramResult piped = RunProgram(Command("kelvofax", {"tif", Path("fax.ovx"), Path("scan.tif")}));
  EXPECT_EQ(piped.out, written);
  EXPECT_EQ(piped.err, "");
}

TEST_F(TerminalProgressTest, AnErrorStartsAtTheLeftEdge) {
  WriteFileBytes(machine_.Dir() / "cut.ovx", ReadFileBytes(machine_.Dir() / "fax.ovx").substr(0, 200));
  ProgramResult failed = RunOnTerminal(Command("kelvofax", {"bmp", Path("cut.ovx"), Path("scan.bmp")}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("\rwriting page 1 of 3"), std::string::npos);
  EXPECT_EQ(Screen(failed.out), "kelvofax: " + Path("cut.ovx") + ": Attempt to read beyond end of file\n");
}

}  // namespace
