// What every program says of itself: --help, --version, the usage of a bad command line, and the
// manual page made from its help, checked by the manual page tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

const char* const kPrograms[] = {"kelvofax", "ovxprint", "kelvofax-printer", "winmachine", "ovxinfo"};

// The long options a text names ("--machine"), in order, once each.
std::vector<std::string> LongOptionsIn(const std::string& text) {
  std::vector<std::string> options;
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", at + 2);
    std::string option = text.substr(at, end - at);
    if (option.size() > 2 && std::find(options.begin(), options.end(), option) == options.end()) {
      options.push_back(option);
    }
  }
  return options;
}

// Whether the help has a line of its own for the option ("  --machine DIR ...", "  -q, --quiet").
bool HelpExplains(const std::string& help, const std::string& option) {
  for (const std::string& start : {"\n  " + option, "\n  -" + option.substr(2, 1) + ", " + option}) {
    for (const char* after : {" ", "\n"}) {
      if (help.find(start + after) != std::string::npos) return true;
    }
  }
  return false;
}

// The option as help2man sets it in bold, its hyphens as roff's minus signs.
std::string InRoff(const std::string& option) {
  std::string roff = "\\fB";
  for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff + "\\fR";
}

class ProgramTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Program() const { return ProgramPath(GetParam()); }
  fs::path ManualPage() const { return fs::path(KF_MAN_DIR) / (std::string(GetParam()) + ".1"); }
};

TEST_P(ProgramTest, HelpExplainsEveryOptionOfTheUsageOnStdout) {
  ProgramResult usage = RunProgram({Program(), "--no-such-option"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err.rfind("Usage: " + std::string(GetParam()) + " ", 0), 0u) << usage.err;

  ProgramResult help = RunProgram({Program(), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: " + std::string(GetParam()) + " ", 0), 0u) << help.out;
  std::vector<std::string> options = LongOptionsIn(usage.err);
  options.insert(options.end(), {"--help", "--version"});
  for (const std::string& option : options)
    EXPECT_TRUE(HelpExplains(help.out, option)) << option << "\n" << help.out;
}

TEST_P(ProgramTest, VersionIsTheProductsOne) {
  ProgramResult version = RunProgram({Program(), "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(GetParam()) + " (Kelvofax) " KF_PRODUCT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_P(ProgramTest, HelpAndVersionNeedNoMachine) {
  fs::path home = MakeTempDir("kf-home");
  for (const char* asked : {"--help", "--version"}) {
    ProgramResult answer = RunProgram(
        {Program(), asked}, {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"KELVOFAX_MACHINE", ""}});
    EXPECT_EQ(answer.status, 0) << asked;
  }
  EXPECT_TRUE(fs::is_empty(home));
  fs::remove_all(home);
}

TEST_P(ProgramTest, TheManualPageLintsCleanAndNamesEveryOptionOfTheHelp) {
  ASSERT_TRUE(fs::exists(ManualPage())) << ManualPage();
  // groff's warnings, as Debian's lintian asks for them.
  ProgramResult groff =
      RunProgram({"/usr/bin/man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", ManualPage()},
                 {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(groff.status, 0);
  EXPECT_EQ(groff.err, "");
  // mandoc from its warnings up; help2man dates a page "Month Year", which groff takes as it is
  // and mandoc does not know.
  ProgramResult mandoc = RunProgram({"/usr/bin/mandoc", "-T", "lint", "-W", "warning", ManualPage()});
  EXPECT_TRUE(mandoc.status == 0 || mandoc.status == 2) << mandoc.status;  // clean, or warnings only
  std::istringstream lines(mandoc.out + mandoc.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find("WARNING: cannot parse date"), std::string::npos) << line;
  }

  std::string page = ReadFileBytes(ManualPage());
  for (const char* section :
       {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH \"EXIT STATUS\"", ".SH EXAMPLES"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  for (const std::string& option : LongOptionsIn(RunProgram({Program(), "--help"}).out)) {
    EXPECT_NE(page.find(InRoff(option)), std::string::npos) << option;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramTest, ::testing::ValuesIn(kPrograms));

}  // namespace
