// Programs of the machine started as processes: how they are found, what they inherit, and
// their exit codes.
#include "platform/win/kernel/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/win/base/last_error.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/synch_api.h"
#include "tests/support/platform/temp_machine.h"

namespace {

// Gives each test a temporary machine with one program that runs and one that the host refuses.
// Run takes a command line through the whole life of a process, from its start to closed handles.
class CreateProcessTest : public ::testing::Test {
 protected:
  CreateProcessTest() {
    // A program of the machine: it writes its current directory and arguments beside itself.
    Write(
        "C:\\WINDOWS\\TOOL.EXE",
        "#!/bin/sh\nprintf '%s|%s|%s' \"$KELVOFAX_CURRENT_DIR\" \"$1\" \"$2\" > \"$(dirname \"$0\")/out.txt\"\n"
        "exit 3\n",
        0755);
    // Its mode allows execution, but it begins with neither an ELF header nor "#!", so only the
    // check of its content can refuse it.
    Write("C:\\WINDOWS\\DATA.EXE", "MZ not for this host", 0755);
    win::SetCurrentWinDirectory("C:\\KELVOFAX");
  }
  void Write(const std::string& win_path, const std::string& text, mode_t mode) {
    // The temporary stream closes at the end of this statement, so the text is complete before a
    // program is started from it. The execute bits need the chmod, as a stream creates files
    // without them.
    std::ofstream(machine_.Host(win_path), std::ios::binary) << text;
    chmod(machine_.Host(win_path).c_str(), mode);
  }
  // The exit code of a started program, or nothing with the last error.
  std::optional<DWORD> Run(std::string command_line, DWORD flags = CREATE_NEW_CONSOLE) {
    STARTUPINFOA startup{};
    startup.cb = kStartupInfoSize;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &process)) {
      return std::nullopt;
    }
    // Both handles stand for the same object, so once the first wait returns, the second must
    // succeed with no waiting time.
    EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_TRUE(CloseHandle(process.hThread));
    EXPECT_TRUE(CloseHandle(process.hProcess));
    // The closed handle no longer resolves to an object, so the query must fail.
    EXPECT_FALSE(GetExitCodeProcess(process.hProcess, &code));
    return code;
  }

  test_support::TempMachine machine_;
};

TEST_F(CreateProcessTest, TheProgramGetsItsWordsAndTheCurrentDirectory) {
  EXPECT_EQ(Run("tool \"two words\" x"), 3u);
  EXPECT_EQ(test_support::ReadFileBytes(machine_.Host("C:\\WINDOWS\\out.txt")), "C:\\KELVOFAX|two words|x");
  // With a single argument the script's second one is empty, which leaves nothing after the last
  // bar.
  EXPECT_EQ(Run("C:\\WINDOWS\\tool.exe y"), 3u);
  EXPECT_EQ(test_support::ReadFileBytes(machine_.Host("C:\\WINDOWS\\out.txt")), "C:\\KELVOFAX|y|");
}

TEST_F(CreateProcessTest, FailsForMissingProgramsAndFilesTheHostCannotRun) {
  // The rows fail at different steps: the search, the resolving of the path, the look at the
  // file's content and the check for an empty name.
  const std::pair<const char*, DWORD> rows[] = {
      {"nothere.exe", ERROR_FILE_NOT_FOUND},
      {"C:\\NOFOLDER\\tool.exe", ERROR_PATH_NOT_FOUND},
      {"data.exe", ERROR_BAD_EXE_FORMAT},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& [command_line, error] : rows) {
    // Cleared so that the error of the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(Run(command_line)) << command_line;
    EXPECT_EQ(GetLastError(), error) << command_line;
  }
}

TEST(SplitCommandLine, BlanksSeparateAndQuotesJoin) {
  // Repeated blanks make no empty words, x"y z" joins into one word, and the lone pair of quotes
  // at the end counts as an empty one.
  EXPECT_EQ(win::SplitCommandLine(" /c extract.exe  /L \"C:\\A B\" x\"y z\" \"\""),
            (std::vector<std::string>{"/c", "extract.exe", "/L", "C:\\A B", "xy z", ""}));
}

}  // namespace
