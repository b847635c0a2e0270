/*
 * Exercises the private-profile and user-profile calls from outside, on a temporary machine. A
 * test lays an INI file down as raw host bytes or lets the calls write it, then checks the values
 * read back or the exact bytes on disk. The fixture supplies the machine and the host path of its
 * Windows folder. Read serves the tests that need just the text; those that check return values or
 * raw buffers call the platform functions directly.
 */
#include "platform/win/files/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/base/last_error.h"
#include "platform/win/files/win_path.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TempMachine;

// Returns exactly the bytes the call reports, zeros inside included, so that name lists can be
// compared too. The buffer starts filled with 'x' so that a missing closing zero shows up.
std::string Read(const char* section, const char* key, const char* default_value, const char* file,
                 DWORD size = 256) {
  std::vector<char> buffer(size, 'x');
  DWORD length = GetPrivateProfileStringA(section, key, default_value, buffer.data(), size, file);
  EXPECT_EQ(buffer[length], '\0');
  return std::string(buffer.data(), length);
}

void WriteHost(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class Profile : public testing::Test {
 protected:
  // Must stay ahead of `windows`, whose initializer calls machine.Dir(): members are built in the
  // order of declaration.
  TempMachine machine;
  fs::path windows = machine.Dir() / "C" / "WINDOWS";
};

TEST_F(Profile, ReadsByThePlatformsRules) {
  WriteHost(windows / "Test.ini",
            "; comment\r\n[Settings]\r\n  ShellHandle = 42 \r\nShellName=\"C:\\A B.OVX\"\r\n"
            "Single='x'\r\nEmpty=\r\n\r\n[ other ]\nkey = 1\n");
  const struct {
    const char* section;
    const char* key;
    const char* default_value;
    std::string expected;
  } cases[] = {
      {"settings", "SHELLHANDLE", "-1", "42"},
      {" Settings ", " shellhandle ", "-1", "42"},
      {"Settings", "ShellName", "", "C:\\A B.OVX"},
      {"Settings", "Single", "", "x"},
      {"Settings", "Empty", "unused", ""},
      {"OTHER", "Key", "", "1"},              // LF-only lines read as well
      {"Settings", "key", "none  ", "none"},  // defaults lose their trailing blanks
      {"Missing", "x", nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.section, c.key, c.default_value, "TEST.INI"), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Read("Settings", "ShellName", "", "test.ini", 5), "C:\\A");  // cut to size - 1
  EXPECT_EQ(Read("Settings", "x", "default", "NOFILE.INI"), "default");
}

TEST_F(Profile, ReadsIntegers) {
  WriteHost(windows / "n.ini",
            "[n]\r\nplain=1024\r\nblanks=  7  \r\ntail=12abc\r\nword=abc\r\nempty=\r\nminus=-1\r\n");
  // Digits count up to the first other character, so 12abc gives 12 and abc gives 0. The default
  // 99 stands in for an empty or missing value, and -1 wraps to the unsigned 0xFFFFFFFF.
  const std::pair<const char*, UINT> cases[] = {
      {"plain", 1024}, {"blanks", 7},   {"tail", 12},           {"word", 0},
      {"empty", 99},   {"missing", 99}, {"minus", 0xFFFFFFFFu},
  };
  for (const auto& [key, expected] : cases) {
    EXPECT_EQ(GetPrivateProfileIntA("N", key, 99, "n.ini"), expected) << key;
  }
}

TEST_F(Profile, ListsSectionsAndKeys) {
  WriteHost(windows / "l.ini", "[One]\r\na=1\r\nbb=2\r\n[Two]\r\n");
  // Each name ends in its own zero, and the count leaves out the one that closes the list: 3 + 1 +
  // 3 + 1 = 8.
  EXPECT_EQ(Read(nullptr, nullptr, "", "l.ini"), std::string("One\0Two\0", 8));
  EXPECT_EQ(Read("one", nullptr, "", "l.ini"), std::string("a\0bb\0", 5));
  EXPECT_EQ(Read("two", nullptr, "", "l.ini"), "");
  // Cut short: the last name is cut and the list still ends in two zeros.
  std::vector<char> buffer(5, 'x');
  // The whole list needs six bytes: a, 0, b, b, 0, 0. With five the result is size - 2 = 3, the
  // characters ahead of the two zeros.
  EXPECT_EQ(GetPrivateProfileStringA("one", nullptr, "", buffer.data(), 5, "l.ini"), 3u);
  EXPECT_EQ(std::string(buffer.data(), 5), std::string("a\0b\0\0", 5));
}

TEST_F(Profile, FileNamesWithoutAFolderLiveInTheWindowsFolder) {
  // Set first because the .\here.ini write below depends on it, while kelvofax.ini must land in
  // the Windows folder in spite of it.
  ASSERT_TRUE(win::SetCurrentWinDirectory("C:\\KELVOFAX"));
  EXPECT_TRUE(WritePrivateProfileStringA("config", "FaxDir", "D:\\", "kelvofax.ini"));
  EXPECT_EQ(ReadFileBytes(windows / "kelvofax.ini"), "[config]\r\nFaxDir=D:\\\r\n");
  // A name with a folder is taken as it stands, relative to the current directory.
  EXPECT_TRUE(WritePrivateProfileStringA("a", "b", "c", ".\\here.ini"));
  EXPECT_TRUE(fs::exists(machine.Dir() / "C" / "KELVOFAX" / "here.ini"));
  // The user profile is WIN.INI in the Windows folder, found in any letter case.
  WriteHost(windows / "win.ini", "[windows]\r\nload=\r\n");
  EXPECT_TRUE(WriteProfileStringA("Windows", "Device", "Print to Fax,,PRINTFAX:"));
  EXPECT_EQ(ReadFileBytes(windows / "win.ini"), "[windows]\r\nload=\r\nDevice=Print to Fax,,PRINTFAX:\r\n");
  char buffer[64];
  EXPECT_EQ(GetProfileStringA("WINDOWS", "device", "", buffer, sizeof buffer), 23u);
  EXPECT_STREQ(buffer, "Print to Fax,,PRINTFAX:");
}

TEST_F(Profile, WritesSetDeleteAndFlush) {
  WriteHost(windows / "OVXPDENG.INI",
            "; mine\r\n[Settings]\r\nShellHandle=5\r\nAutoExec=x\r\n"
            "\r\n[Other]\r\nk=v\r\n");
  // An empty string keeps the key with nothing after the equals sign, whereas a null value deletes
  // it. The line also takes on the caller's spelling of the key.
  EXPECT_TRUE(WritePrivateProfileStringA("settings", "SHELLHANDLE", "", "ovxpdeng.ini"));
  // A new key joins the end of its section's lines, ahead of the blank line before the next
  // section.
  EXPECT_TRUE(WritePrivateProfileStringA("Settings", "ShellName", "C:\\X.OVX", "ovxpdeng.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Settings", "AutoExec", nullptr, "ovxpdeng.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, "ovxpdeng.ini"));
  // Deleting a key that is not there succeeds and changes nothing.
  EXPECT_TRUE(WritePrivateProfileStringA("Settings", "None", nullptr, "ovxpdeng.ini"));
  const std::string expected = "; mine\r\n[Settings]\r\nSHELLHANDLE=\r\nShellName=C:\\X.OVX\r\n\r\n";
  EXPECT_EQ(ReadFileBytes(windows / "OVXPDENG.INI"), expected);
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, "ovxpdeng.ini"));
  EXPECT_EQ(ReadFileBytes(windows / "OVXPDENG.INI"), expected);
  // Deleting from a file that does not exist makes none.
  EXPECT_TRUE(WritePrivateProfileStringA("a", "b", nullptr, "none.ini"));
  EXPECT_FALSE(fs::exists(windows / "none.ini"));
}

TEST_F(Profile, WritesReplaceTheFileWhole) {
  WriteHost(windows / "a.ini", "[s]\r\nk=old\r\n");
  fs::permissions(windows / "a.ini", fs::perms(0640));
  std::ifstream reader(windows / "a.ini", std::ios::binary);  // a reader that has the old file open
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "new", "a.ini"));
  // Read only after the write: the old text still comes through the open stream because the write
  // put a new file under the name and left the old one's bytes as they were.
  std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "[s]\r\nk=old\r\n");
  EXPECT_EQ(ReadFileBytes(windows / "a.ini"), "[s]\r\nk=new\r\n");
  EXPECT_EQ(fs::status(windows / "a.ini").permissions(), fs::perms(0640));
  // No temporary file may be left beside a.ini.
  for (const fs::directory_entry& entry : fs::directory_iterator(windows)) {
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "a.ini") << entry.path();
  }
}

// Since a write replaces the whole file, two that overlap could drop a key; all 4 * 20 = 80
// distinct keys must survive.
TEST_F(Profile, WritersNeverLoseEachOthersKeys) {
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([w] {
      for (int k = 0; k < 20; ++k) {
        std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
        WritePrivateProfileStringA("s", key.c_str(), "1", "shared.ini");
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int w = 0; w < 4; ++w) {
    for (int k = 0; k < 20; ++k) {
      std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
      EXPECT_EQ(GetPrivateProfileIntA("s", key.c_str(), 0, "shared.ini"), 1u) << key;
    }
  }
}

TEST_F(Profile, FailedWritesReportThePlatformsError) {
  fs::create_directory(windows / "folder.ini");
  // Cleared so that the code checked next can only come from the write.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "folder.ini"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "C:\\NO\\SUCH\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // With a plain file in the folder's place, the way to WIN.INI stops at a component that is no
  // folder: writing fails with path not found, and reading falls back to the default.
  fs::remove_all(windows);
  WriteHost(windows, "a file where the Windows folder was");
  EXPECT_FALSE(WriteProfileStringA("Ports", "PRINTFAX:", ""));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Read("Ports", "PRINTFAX:", "absent", nullptr), "absent");
}

}  // namespace
