/*
 * Passes texts through a real /bin/sh and expects printf to give each back unchanged, among them
 * an empty one and one outside ASCII.
 */
#include "cli/shell_word.h"

#include <gtest/gtest.h>

#include "tests/support/platform/run_program.h"

namespace {

TEST(ShellWord, EveryTextComesBackWholeFromAShell) {
  for (const std::string text :
       {"/home/fax/M", "", "/tmp/my faxes", "it's", "$HOME", "a;b", "*", "\xE4\xBC\xA0"}) {
    test_support::ProgramResult echoed =
        test_support::RunProgram({"/bin/sh", "-c", "printf %s " + cli::ShellWord(text)});
    EXPECT_EQ(echoed.out, text);
  }
  // The round trip would succeed with needless quotes as well; this checks that a plain path gets
  // none.
  EXPECT_EQ(cli::ShellWord("/home/fax/M"), "/home/fax/M");
}

}  // namespace
