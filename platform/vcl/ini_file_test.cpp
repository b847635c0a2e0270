/*
 * Exercises the settings class against a temporary machine whose Windows folder is a real
 * directory, so that results can be compared with the bytes on disk. The cases cover a round trip,
 * the parsing of integers, and a file that cannot be written.
 */
#include "platform/vcl/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/exceptions.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TempMachine;

TEST(IniFile, ReadsAndWritesTheFileInTheWindowsFolder) {
  TempMachine machine;
  TIniFile ini("kelvofax.ini");
  // Nothing has been written yet, so the default comes back.
  EXPECT_EQ(ini.ReadString("config", "FaxDir", "D:\\"), "D:\\");
  ini.WriteString("config", "FaxDir", "D:\\传真");
  ini.WriteInteger("config", "Count", -12);
  EXPECT_EQ(ReadFileBytes(machine.Dir() / "C" / "WINDOWS" / "kelvofax.ini"),
            "[config]\r\nFaxDir=D:\\传真\r\nCount=-12\r\n");
  // File, section and key are all spelled in another case here and must still reach the same
  // values.
  TIniFile again("KELVOFAX.INI");
  EXPECT_EQ(again.ReadString("CONFIG", "faxdir", ""), "D:\\传真");
  EXPECT_EQ(again.ReadInteger("config", "Count", 0), -12);
}

TEST(IniFile, ReadsIntegersOrTheDefault) {
  TempMachine machine;
  std::ofstream(machine.Dir() / "C" / "WINDOWS" / "n.ini")
      << "[n]\nplain=1024\nhex=0x1F\ndollar=$FFFFFFFF\ntail=12abc\nword=abc\nbig=4294967296\n"
         "empty=\n";
  TIniFile ini("n.ini");
  // The default is 7, a number no key holds, so a 7 proves that the text was refused.
  const std::pair<const char*, int> cases[] = {
      {"plain", 1024}, {"hex", 31}, {"dollar", -1}, {"tail", 7},
      {"word", 7},     {"big", 7},  {"empty", 7},   {"missing", 7},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(ini.ReadInteger("n", key, 7), expected) << key;
}

TEST(IniFile, AFailedWriteNamesTheFile) {
  TempMachine machine;
  fs::path windows = machine.Dir() / "C" / "WINDOWS";
  fs::remove_all(windows);
  // A plain file now stands where the folder should be, so kelvofax.ini cannot be created beneath
  // it. Reading still gives the default, while both kinds of write raise.
  std::ofstream(windows) << "not a folder";  // fails for every user, root included
  TIniFile ini("kelvofax.ini");
  EXPECT_EQ(ini.ReadString("config", "FaxDir", "D:\\"), "D:\\");
  try {
    ini.WriteString("config", "FaxDir", "D:\\");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Unable to write to kelvofax.ini");
  }
  EXPECT_THROW(ini.WriteInteger("config", "Count", 1), Exception);
}

}  // namespace
