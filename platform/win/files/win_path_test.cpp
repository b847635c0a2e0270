// What a folder's names kept between lookups could get wrong: changes made by other processes,
// folders replaced under the same path, our own changes, and forked children. The folders hold
// a few hundred files, as those filled by a long conversion do, since only large folders are kept.
#include "platform/win/files/win_path.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/files/rtl_file.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempMachine;

// Runs a shell command in the folder: a second process changing it.
void ShellIn(const fs::path& folder, const std::string& command) {
  ASSERT_EQ(test_support::RunCommand("cd '" + folder.string() + "' && " + command), 0) << command;
}

void AddFillers(const fs::path& folder) {
  for (int i = 0; i < 300; ++i) std::ofstream(folder / ("filler" + std::to_string(i)));
}

void CreateFile(const std::string& win_path) {
  rtl::File file;
  ASSERT_EQ(rtl::Create(file, win_path), 0) << win_path;
  ASSERT_EQ(rtl::Close(file), 0);
}

std::string HostNameOfEntry(const std::string& win_path) {
  return win::ResolveWinPath(win_path).host.filename().string();
}

TEST(WinPath, EntriesAnotherProcessMakesRenamesOrRemovesAreSeenAtTheNextLookup) {
  TempMachine machine;
  const fs::path out = machine.Dir() / "D" / "OUT";
  fs::create_directory(out);
  AddFillers(out);
  // Each round looks a name up just before the other process makes it in another case, often
  // within one tick of the file times' clock.
  for (int page = 1; page <= 20; ++page) {
    const std::string name = "page" + std::to_string(page) + ".tif";
    const std::string upper = "PAGE" + std::to_string(page) + ".TIF";
    EXPECT_FALSE(rtl::Exists("D:\\OUT\\" + name));
    ShellIn(out, ": > " + upper);
    CreateFile("D:\\OUT\\" + name);
    EXPECT_FALSE(fs::exists(out / name)) << "a second file in another case";
    EXPECT_TRUE(fs::exists(out / upper));
  }
  ShellIn(out, "mv PAGE1.TIF Renamed.tif");
  EXPECT_FALSE(rtl::Exists("D:\\OUT\\page1.tif"));
  EXPECT_EQ(HostNameOfEntry("D:\\OUT\\RENAMED.TIF"), "Renamed.tif");
  ShellIn(out, "rm Renamed.tif");
  EXPECT_FALSE(rtl::Exists("D:\\OUT\\renamed.tif"));
  CreateFile("D:\\OUT\\RENAMED.TIF");
  EXPECT_TRUE(fs::exists(out / "RENAMED.TIF")) << "a new file keeps the given case";
  // Two host names under one key: removing one leaves the other found.
  ShellIn(out, ": > dup && : > DUP && rm dup");
  EXPECT_EQ(HostNameOfEntry("D:\\OUT\\Dup"), "DUP");
}

TEST(WinPath, AFolderRemovedRenamedOrMadeAgainIsReadAnew) {
  TempMachine machine;
  const fs::path drive = machine.Dir() / "D";
  AddFillers(drive);
  fs::create_directory(drive / "F");
  AddFillers(drive / "F");
  ShellIn(drive, ": > F/A.TXT");
  EXPECT_TRUE(rtl::Exists("D:\\F\\a.txt"));
  ShellIn(drive, "mv F G && mkdir F && : > F/B.TXT");
  EXPECT_FALSE(rtl::Exists("D:\\F\\a.txt"));
  EXPECT_TRUE(rtl::Exists("D:\\F\\b.txt"));
  EXPECT_TRUE(rtl::Exists("D:\\G\\a.txt")) << "the renamed folder keeps its names";
  AddFillers(drive / "F");
  EXPECT_TRUE(rtl::Exists("D:\\F\\b.txt"));
  // Made again at once, the new folder may get the old one's inode number.
  ShellIn(drive, "rm -r F && mkdir F && : > F/C.TXT");
  EXPECT_FALSE(rtl::Exists("D:\\F\\b.txt"));
  EXPECT_TRUE(rtl::Exists("D:\\F\\c.txt"));
  ShellIn(drive, "mv F f");
  EXPECT_EQ(win::ResolveWinPath("D:\\F\\c.txt").host, drive / "f" / "C.TXT");
}

TEST(WinPath, OurOwnCreationsRenamesAndRemovalsAreSeenAtOnce) {
  TempMachine machine;
  const fs::path drive = machine.Dir() / "D";
  AddFillers(drive);
  CreateFile("D:\\Own.txt");
  EXPECT_TRUE(rtl::Exists("d:\\OWN.TXT"));
  ASSERT_EQ(rtl::Rename("d:\\own.txt", "D:\\Moved.txt"), 0);
  EXPECT_FALSE(rtl::Exists("D:\\OWN.TXT"));
  EXPECT_EQ(HostNameOfEntry("D:\\MOVED.TXT"), "Moved.txt");
  ASSERT_EQ(rtl::Erase("D:\\moved.txt"), 0);
  EXPECT_FALSE(rtl::Exists("D:\\Moved.txt"));
  CreateFile("D:\\MOVED.TXT");
  EXPECT_TRUE(fs::exists(drive / "MOVED.TXT"));
  EXPECT_FALSE(fs::exists(drive / "Moved.txt"));
}

TEST(WinPath, AForkedChildLeavesTheParentsViewOfAFolderAlone) {
  TempMachine machine;
  const fs::path drive = machine.Dir() / "D";
  AddFillers(drive);
  EXPECT_FALSE(rtl::Exists("D:\\late.txt"));
  ShellIn(drive, ": > LATE.TXT");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(rtl::Exists("D:\\late.txt") ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child sees the file";
  EXPECT_TRUE(rtl::Exists("D:\\late.txt")) << "and so does the parent after it";
}

}  // namespace
