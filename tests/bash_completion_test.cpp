// The bash completion of the programs, run by bash with Debian's bash-completion as a shell
// completes a command line typed up to its last word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// Loads bash-completion and the program's completion ($1), then completes the words after it,
// the last one being completed; prints the completions sorted, one a line.
const char* const kComplete = R"(
source /usr/share/bash-completion/bash_completion || exit 1
source "$2/completion/$1" || exit 1
program=$1
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
spec=$(complete -p "$program") || exit 1
function=${spec#*-F }
"${function%% *}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
)";

TEST(BashCompletion, CompletesOptionsCommandsAndTheFilesEachTakes) {
  fs::path dir = MakeTempDir("kf-completion");
  for (const char* file : {"fax.ovx", "notes.txt", "scan.tif", "page.bmp", "setup.cab"})
    std::ofstream(dir / file) << "x";
  fs::create_directory(dir / "sub");
  struct Case {
    std::string program;
    std::vector<std::string> words;  // after the program's name
    std::string completions;
  };
  const Case cases[] = {
      {"kelvofax", {"--ma"}, "--machine\n"},
      {"kelvofax",
       {"-"},
       "--g3\n--headless\n--help\n--machine\n--paper\n--password-file\n--quiet\n--receive-every\n--server\n"
       "--source\n--standard\n--timeout\n--to\n--user\n--version\n--wait\n"},
      {"kelvofax", {""}, "bmp\ncancel\nconvert\nexport\ninstall\njobs\nreceive\nsend\ntif\nview\n"},
      {"kelvofax", {"send", ""}, "fax.ovx\nsub\n"},
      {"kelvofax",
       {"send", "--password-file", ""},
       "fax.ovx\nnotes.txt\npage.bmp\nscan.tif\nsetup.cab\nsub\n"},
      {"kelvofax", {"convert", "--paper", "A4"}, "A4\nA4 Small\n"},
      {"kelvofax", {"convert", "--paper", "A4", ""}, "fax.ovx\nnotes.txt\npage.bmp\nscan.tif\nsub\n"},
      {"kelvofax", {"view", ""}, "fax.ovx\nsub\n"},
      {"kelvofax", {"export", "fax.ovx", ""}, "scan.tif\nsub\n"},
      {"kelvofax", {"--machine", "sub", "t"}, "tif\n"},
      {"kelvofax", {"--machine", ""}, "sub\n"},
      {"kelvofax", {"tif", ""}, "fax.ovx\nsub\n"},
      {"kelvofax", {"tif", "fax.ovx", ""}, "scan.tif\nsub\n"},
      {"kelvofax", {"bmp", "fax.ovx", ""}, "page.bmp\nsub\n"},
      {"kelvofax", {"install", "--source", ""}, "setup.cab\nsub\n"},
      {"ovxprint", {"--s"}, "--standard\n"},
      {"ovxprint", {"--paper", "Letter"}, "Letter\nLetter\\ Small\n"},
      {"ovxprint", {"--paper", "A"}, "A4\nA4\\ Small\n"},
      {"ovxprint", {"n"}, "notes.txt\n"},
      {"kelvofax-printer", {"--l"}, "--listen\n"},
      {"kelvofax-printer", {"--machine", ""}, "sub\n"},
      {"winmachine", {""}, "init\n"},
      {"winmachine", {"init", "sub", "--windows", "n"}, "nt351\nnt4\n"},
      {"winmachine", {"init", "sub", "--d"}, "--dist\n"},
      {"ovxinfo", {""}, "fax.ovx\nsub\n"},
      {"ovxinfo", {"--v"}, "--version\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"/bin/bash",
                                     "-c",
                                     std::string("cd '") + dir.string() + "' && " + kComplete,
                                     "bash",
                                     c.program,
                                     KF_SOURCE_DIR,
                                     ProgramPath(c.program)};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    ProgramResult completed = RunProgram(argv);
    EXPECT_EQ(completed.status, 0) << completed.err;
    EXPECT_EQ(completed.out, c.completions) << c.program << " ... " << c.words.back();
  }
  fs::remove_all(dir);
}

}  // namespace
