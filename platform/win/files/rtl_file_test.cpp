/*
 * Checks path resolution and the run-time file calls together on a temporary machine whose drives
 * C and D are host folders under machine.Dir(). Files are made through Windows names and then
 * looked for under exact host names, which shows the spelling that reached the disk.
 */
#include "platform/win/files/rtl_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/win/base/ascii.h"
#include "platform/win/files/internal/io_errors.h"
#include "platform/win/files/win_path.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TempMachine;

TEST(WinPath, FullPathsFollowTheCurrentDirectoryAndNeverClimbAboveTheRoot) {
  TempMachine machine;
  ASSERT_TRUE(win::SetCurrentWinDirectory("c:\\windows"));
  // With the current directory at c:\windows, surplus .. parts stop at the root. The name c:z
  // continues the current directory because the drives match, while d:z starts at the root of D:,
  // and a leading forward slash means drive Z:.
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\default.ovx", "C:\\default.ovx"},
      {"file.txt", "c:\\windows\\file.txt"},
      {"..\\..\\..\\a", "C:\\a"},
      {"\\x\\.\\y", "C:\\x\\y"},
      {"d:z", "D:\\z"},
      {"c:z", "c:\\windows\\z"},
      {"/tmp/x", "Z:\\tmp\\x"},
      {"C:/A//B/", "C:\\A\\B"},
  };
  for (const auto& [path, full] : cases) EXPECT_TRUE(win::EqualsNoCase(win::FullWinPath(path), full)) << path;
}

TEST(WinPath, NamesResolveWithoutRegardToCase) {
  TempMachine machine;
  rtl::File file;
  ASSERT_EQ(rtl::Create(file, "C:\\Default.ovx"), 0);
  ASSERT_EQ(rtl::Close(file), 0);
  EXPECT_TRUE(fs::exists(machine.Dir() / "C" / "Default.ovx"));  // the given case is kept
  EXPECT_TRUE(rtl::Exists("c:\\DEFAULT.OVX"));
  ASSERT_EQ(rtl::Create(file, "C:\\windows\\SYSTEM\\DEFAULT.OVX"), 0);  // an existing entry is reused
  rtl::Close(file);
  ASSERT_EQ(rtl::Create(file, "C:\\DEFAULT.OVX"), 0);
  rtl::Close(file);
  // The second Create in the root emptied Default.ovx and used it again, so no sibling in capitals
  // appears on a case-sensitive host.
  EXPECT_FALSE(fs::exists(machine.Dir() / "C" / "DEFAULT.OVX"));
  EXPECT_TRUE(fs::exists(machine.Dir() / "C" / "WINDOWS" / "SYSTEM" / "DEFAULT.OVX"));
  // Host paths work as paths of drive Z:.
  EXPECT_TRUE(rtl::Exists((machine.Dir() / "C" / "Default.ovx").string()));
}

TEST(RtlFile, ReportsTheRunTimesErrorNumbers) {
  TempMachine machine;
  rtl::File file;
  EXPECT_EQ(rtl::Open(file, "C:\\NONE.TXT", rtl::FileMode::kRead), rtl::kIoFileNotFound);
  // A missing folder on the way gives path not found, unlike the missing last component above.
  EXPECT_EQ(rtl::Open(file, "C:\\NO\\NONE.TXT", rtl::FileMode::kRead), rtl::kIoPathNotFound);
  EXPECT_EQ(rtl::Create(file, "C:\\NO\\NEW.TXT"), rtl::kIoPathNotFound);
  EXPECT_EQ(rtl::Create(file, "C:\\WINDOWS"), rtl::kIoAccessDenied);
  EXPECT_EQ(rtl::Erase("C:\\NONE.TXT"), rtl::kIoFileNotFound);
  EXPECT_EQ(rtl::Write(file, "x", 1), rtl::kIoFileNotOpen);

  ASSERT_EQ(rtl::Create(file, "C:\\A.TXT"), 0);
  ASSERT_EQ(rtl::Write(file, "abc", 3), 0);
  ASSERT_EQ(rtl::Close(file), 0);
  ASSERT_EQ(rtl::Open(file, "c:\\a.txt", rtl::FileMode::kRead), 0);
  char buffer[8] = {};
  uint32_t done = 0;
  EXPECT_EQ(rtl::Read(file, buffer, 8, &done), 0);
  EXPECT_EQ(done, 3u);
  ASSERT_EQ(rtl::Seek(file, 1), 0);
  // Just "bc" is left after the seek, two bytes of the eight asked for, and there is no `done` to
  // take the short count.
  EXPECT_EQ(rtl::Read(file, buffer, 8), rtl::kIoReadPastEnd);
  rtl::Close(file);

  if (geteuid() != 0) {  // root writes anywhere
    fs::permissions(machine.Dir() / "D", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(rtl::Create(file, "D:\\LOCKED.TXT"), rtl::kIoAccessDenied);
    // Write permission has to come back before D is used again below.
    fs::permissions(machine.Dir() / "D", fs::perms::owner_all);
  }
  std::ofstream(machine.Dir() / "D" / "full") << "";
  // Writes to /dev/full fail with the host's full-disk error, so no disk has to be filled.
  fs::create_symlink("/dev/full", machine.Dir() / "D" / "FULL.DEV");
  ASSERT_EQ(rtl::Open(file, "D:\\full.dev", rtl::FileMode::kReadWrite), 0);
  EXPECT_EQ(rtl::Write(file, "x", 1), rtl::kIoDiskFull);
}

TEST(RtlFile, RenamesAndErases) {
  TempMachine machine;
  rtl::File file;
  ASSERT_EQ(rtl::Create(file, "C:\\OLD.TXT"), 0);
  rtl::Close(file);
  ASSERT_EQ(rtl::Create(file, "C:\\TAKEN.TXT"), 0);
  rtl::Close(file);
  // The target is found in spite of its letter case and is a different file, so the rename is
  // refused.
  EXPECT_EQ(rtl::Rename("C:\\old.txt", "C:\\taken.txt"), rtl::kIoAccessDenied);
  EXPECT_EQ(rtl::Rename("C:\\old.txt", "D:\\New.txt"), 0);
  EXPECT_TRUE(fs::exists(machine.Dir() / "D" / "New.txt"));
  EXPECT_FALSE(rtl::Exists("C:\\OLD.TXT"));
  EXPECT_EQ(rtl::Erase("d:\\NEW.TXT"), 0);
  EXPECT_FALSE(rtl::Exists("D:\\New.txt"));
}

}  // namespace
