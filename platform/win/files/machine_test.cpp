#include "platform/win/files/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(Machine, ABadMachineIniIsAOneLineErrorAndNumbersInItAreTaken) {
  fs::path dir = test_support::MakeTempDir("kf-machine-ini");
  const fs::path ini = dir / "machine.ini";
  std::string error;
  EXPECT_FALSE(win::Machine::Load(dir, &error));
  EXPECT_EQ(error, dir.string() + " is not a machine (no machine.ini)");

  const std::pair<const char*, std::string> bad[] = {
      {"[machine]\nwindows=3.1\n", ini.string() + " names no known Windows version"},
      {"[machine]\nwindows=98\nmajor=four\n", ini.string() + ": major is not a number"},
      {"[machine]\nwindows=xp\nbuild=2600x\n", ini.string() + ": build is not a number"},
      {"[machine]\nwindows=98\ncodepage=\n", ini.string() + ": codepage is not a number"},
      {"[machine]\nwindows=98\n", ini.string() + " maps no drives (it has no [drives] section)"},
      {"[machine]\nwindows=xp\n[drives]\nD=D\n",
       ini.string() + " maps no drive C:, which holds the Windows folder"},
      {"[machine]\nwindows=98\n[drives]\nC=C\n",
       "the machine's drive C: is missing (no folder " + (dir / "C").string() + ")"},
  };
  for (const auto& [text, expected] : bad) {
    std::ofstream(ini) << text;
    error.clear();
    EXPECT_FALSE(win::Machine::Load(dir, &error)) << text;
    EXPECT_EQ(error, expected) << text;
  }

  fs::create_directory(dir / "C");
  std::ofstream(ini) << "[machine]\nwindows=98\nbuild=2222\ncodepage=1252\n[drives]\nC=C\n";
  std::optional<win::Machine> machine = win::Machine::Load(dir, &error);
  ASSERT_TRUE(machine) << error;
  EXPECT_EQ(machine->Version().build, 2222u);
  EXPECT_EQ(machine->Version().major, win::FindWindowsVersion("98")->major);
  EXPECT_EQ(machine->AnsiCodePage(), 1252u);
  fs::remove_all(dir);
}

}  // namespace
