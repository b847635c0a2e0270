/*
 * Drives the dialog through the headless backend's script on a temporary machine that holds one
 * file, D:\CD\DISK.CAB. The tests check what a successful call leaves in the record, the buffer
 * and the current directory, and which error each failing call reports.
 */
#include "platform/win/windows/common_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/win/files/win_path.h"
#include "tests/support/platform/temp_machine.h"

namespace {

class OpenFileDialogTest : public ::testing::Test {
 protected:
  OpenFileDialogTest() {
    std::filesystem::create_directory(machine_.Host("D:\\") / "CD");
    std::ofstream(machine_.Host("D:\\CD\\DISK.CAB")) << "cabinet";
    dialog_.lStructSize = kOpenFileNameSize;
    dialog_.lpstrFile = file_;
    dialog_.nMaxFile = sizeof file_;
    dialog_.lpstrTitle = "Insert the disk";
    dialog_.Flags = OFN_FILEMUSTEXIST;
  }
  // The script is shared by the whole process; clearing it keeps unused answers from the next
  // test.
  ~OpenFileDialogTest() override { win::SetOpenFileAnswers({}); }

  test_support::TempMachine machine_;
  OPENFILENAMEA dialog_{};
  char file_[256] = "DISK.CAB";
};

TEST_F(OpenFileDialogTest, TakesTheFirstScriptedFileThatExistsAndMovesTheCurrentDirectory) {
  // OFN_FILEMUSTEXIST rejects the first answer, so a single call uses up both.
  win::SetOpenFileAnswers({"D:\\CD\\MISSING.CAB", "d:\\cd\\disk.cab"});
  ASSERT_TRUE(GetOpenFileNameA(&dialog_));
  // The drive letter comes back in upper case, the rest as the answer spelled it.
  EXPECT_STREQ(file_, "D:\\cd\\disk.cab");
  EXPECT_EQ(dialog_.nFileOffset, 6);
  EXPECT_EQ(dialog_.nFileExtension, 11);
  EXPECT_EQ(win::GetCurrentWinDirectory(), "D:\\cd");
  // The script has run out: the next dialog is cancelled.
  EXPECT_FALSE(GetOpenFileNameA(&dialog_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(OpenFileDialogTest, NoChangeDirectoryBufferTooSmallAndWrongSize) {
  dialog_.Flags |= OFN_NOCHANGEDIR;
  win::SetOpenFileAnswers({"D:\\CD\\DISK.CAB"});
  ASSERT_TRUE(GetOpenFileNameA(&dialog_));
  EXPECT_EQ(win::GetCurrentWinDirectory(), "C:\\");

  win::SetOpenFileAnswers({"D:\\CD\\DISK.CAB"});
  dialog_.nMaxFile = 10;
  EXPECT_FALSE(GetOpenFileNameA(&dialog_));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD needed;
  std::memcpy(&needed, file_, sizeof needed);
  // The path has 14 characters, plus one for the terminating zero.
  EXPECT_EQ(needed, 15);

  dialog_.lStructSize = sizeof dialog_ + 1;
  EXPECT_FALSE(GetOpenFileNameA(&dialog_));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
