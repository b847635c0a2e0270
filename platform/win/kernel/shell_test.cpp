// What the shell's "open" finds to start: the answer a caller gets before anything starts.
#include "platform/win/kernel/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/platform/temp_machine.h"

namespace {

TEST(FindExecutableA, FindsWhatOpenWouldStartAndSaysWhyNot) {
  test_support::TempMachine machine;
  std::ofstream(machine.Host("C:\\WINDOWS\\TOOL.EXE")) << "#!/bin/sh\n";
  chmod(machine.Host("C:\\WINDOWS\\TOOL.EXE").c_str(), 0755);
  std::ofstream(machine.Host("C:\\WINDOWS\\README.TXT")) << "not a program\n";
  chmod(machine.Host("C:\\WINDOWS\\README.TXT").c_str(), 0644);
  const struct {
    const char* file;
    intptr_t expected;  // 33 for found
  } cases[] = {
      {"C:\\WINDOWS\\tool.exe", 33},
      {"C:\\WINDOWS\\MISSING.EXE", SE_ERR_FNF},
      {"Q:\\NO\\DRIVE.EXE", SE_ERR_FNF},
      {"C:\\WINDOWS", SE_ERR_NOASSOC},
      {"C:\\WINDOWS\\README.TXT", SE_ERR_ACCESSDENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    char result[MAX_PATH] = "left over";
    EXPECT_EQ(FindExecutableA(c.file, nullptr, result), c.expected);
    EXPECT_EQ(std::string(result), c.expected == 33 ? c.file : "");
  }
}

}  // namespace
