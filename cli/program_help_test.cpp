/*
 * Pins down the help's layout and the rules for answering --help and --version. The layout tests
 * compare HelpText with literal text, so a change of width, column or spacing in the code has to
 * be made here too. The last test runs whole command lines through AnswerHelpOrVersion and checks
 * both the captured stdout and the returned status.
 */
#include "cli/program_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::ProgramHelp;

// The entries cover both forms of the option column: "--machine DIR" leaves room for its text on
// the same line, while the long option takes 27 columns with its indent, past the 24 where texts
// start.
const ProgramHelp kHelp{
    "faxtool",
    {"[--machine DIR] FILE...", "init DIR"},
    "Does one thing with faxes, and explains it in a sentence long enough to need a second line "
    "of the help.\n\nA second paragraph.",
    {{"init DIR", "makes DIR"}},
    {{"--machine DIR", "the machine folder"},
     {"--a-very-long-option NAME", "its text starts on a line of its own"}},
};

TEST(HelpText, UsageDescriptionCommandsAndOptionsInColumns) {
  EXPECT_EQ(cli::HelpText(kHelp),
            "Usage: faxtool [--machine DIR] FILE...\n"
            "  or:  faxtool init DIR\n"
            "\n"
            "Does one thing with faxes, and explains it in a sentence long enough to need a\n"
            "second line of the help.\n"
            "\n"
            "A second paragraph.\n"
            "\n"
            "Commands:\n"
            "  init DIR              makes DIR\n"
            "\n"
            "Options:\n"
            "  --machine DIR         the machine folder\n"
            "  --a-very-long-option NAME\n"
            "                        its text starts on a line of its own\n"
            "  --help                show this help and exit\n"
            "  --version             show the program's version and exit\n");
}

TEST(HelpText, LongTextsWrapUnderTheirColumn) {
  // The name fills 5 columns and 19 spaces bring it to 24. The first 40 letters end at 64; another
  // space and 40 more would reach 105, past the limit of 79, so the second word wraps.
  ProgramHelp help{"p", {"X"}, "", {}, {{"--x", std::string(40, 'a') + " " + std::string(40, 'b')}}};
  EXPECT_NE(cli::HelpText(help).find("  --x" + std::string(19, ' ') + std::string(40, 'a') + "\n" +
                                     std::string(24, ' ') + std::string(40, 'b') + "\n"),
            std::string::npos);
}

TEST(AnswerHelpOrVersion, AnswersOnlyWhenAskedBeforeTheEndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    bool answered;  // with status 0
    std::string out;
  };
  // The third case shows that an operand in front doesn't hide --help, the fourth that the first
  // of two requests wins.
  const Case cases[] = {
      {{"faxtool", "a.pbm"}, false, ""},
      {{"faxtool", "--", "--help"}, false, ""},
      {{"faxtool", "a.pbm", "--help"}, true, cli::HelpText(kHelp)},
      {{"faxtool", "--version", "--help"},
       true,
       std::string("faxtool (Kelvofax) ") + cli::ProductVersion() + "\n"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
    // The capture ends before the status is checked, so it holds just what the call printed.
    testing::internal::CaptureStdout();
    std::optional<int> status = cli::AnswerHelpOrVersion(static_cast<int>(argv.size()), argv.data(), kHelp);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.args.back();
    EXPECT_EQ(status, c.answered ? std::optional<int>(0) : std::nullopt) << c.args.back();
  }
}

}  // namespace
