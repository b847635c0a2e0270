/*
 * Checks the file dialogs and the folder browser on a temporary machine with drives C and D, with
 * answers taken from the script queue instead of a user. A test pushes its answers, runs the
 * dialog, and compares the returned flag and path, and in some cases the current directory. Tests
 * with relative answers set that directory first.
 */
#include "platform/vcl/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/dialog_script.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/message_box.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempMachine;

class FileDialogs : public testing::Test {
 protected:
  FileDialogs() {
    // The queue outlives a test, so an answer left over from an earlier one would be taken by the
    // wrong dialog.
    ClearDialogAnswers();
    fs::create_directories(machine_.Dir() / "D" / "Fax" / "In");
    fs::create_directories(machine_.Dir() / "C" / "Other");
    // This file is opened by its host path in one test and refused as a folder in another.
    std::ofstream(machine_.Dir() / "D" / "Fax" / "scan.ovx") << "OVX";
  }
  ~FileDialogs() override { ClearDialogAnswers(); }

  TempMachine machine_;
};

TEST_F(FileDialogs, TheAnswerBecomesAFullNameWithTheDefaultExtension) {
  struct Case {
    const char* initial_dir;
    const char* answer;
    const char* file_name;
  };
  // The folder C:\Other must exist for its case: otherwise Execute would ask again, find the queue
  // empty and return false.
  const Case cases[] = {
      {"D:\\Fax", "scan", "D:\\Fax\\scan.ovx"},  // relative to the folder it opened in
      {"", "scan", "C:\\scan.ovx"},              // the current directory
      {"D:\\Fax", "a.b.c", "D:\\Fax\\a.b.c"},    // a name with an extension keeps it
      {"D:\\Fax", ".bmp", "D:\\Fax\\.bmp"},
      {"D:\\Fax", "C:\\Other\\x", "C:\\Other\\x.ovx"},
      {"D:\\Fax", "..\\up.ovx", "D:\\up.ovx"},
  };
  for (const Case& c : cases) {
    // Set again for each case, because a confirmed Execute moves the current directory. After the
    // first case it is D:\Fax, and the case with an empty initial_dir would then give
    // D:\Fax\scan.ovx.
    win::SetCurrentWinDirectory("C:\\");
    TOpenDialog dialog(nullptr);
    dialog.DefaultExt = "ovx";
    dialog.InitialDir = c.initial_dir;
    PushDialogAnswer(c.answer);
    EXPECT_TRUE(dialog.Execute()) << c.answer;
    EXPECT_EQ(dialog.FileName, c.file_name) << c.answer;
  }
}

TEST_F(FileDialogs, TheCurrentDirectoryFollowsTheChosenFileUnlessAskedNotTo) {
  win::SetCurrentWinDirectory("C:\\");
  TSaveDialog save(nullptr);
  save.DefaultExt = "bmp";
  PushDialogAnswer("D:\\Fax\\In\\page");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "D:\\Fax\\In\\page.bmp");
  EXPECT_EQ(win::GetCurrentWinDirectory(), "D:\\Fax\\In");

  TOpenDialog open(nullptr);
  // The file lies in D:\Fax, so a current directory still at D:\Fax\In shows that the option held.
  open.Options << ofNoChangeDir;
  PushDialogAnswer((machine_.Dir() / "D" / "Fax" / "scan.ovx").string());  // a host path
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(win::GetCurrentWinDirectory(), "D:\\Fax\\In");
  // Compared on the host side: the answer was turned into a Windows path and must lead back to the
  // same file.
  EXPECT_EQ(win::ResolveWinPath(open.FileName).host, machine_.Dir() / "D" / "Fax" / "scan.ovx");
}

// As the system's dialog: a name in a folder that does not exist gets a box, and the dialog
// asks again; nothing is chosen while no answer names an existing folder.
TEST_F(FileDialogs, ANameInAFolderThatDoesNotExistIsRefused) {
  std::vector<std::string> boxes;
  win::SetMessageBoxBackend([&](const std::string& text, const std::string& caption, UINT) {
    // The caption is recorded too, since a save dialog without a Title must fall back to "Save
    // As".
    boxes.push_back(caption + ": " + text);
    return IDOK;
  });
  win::SetCurrentWinDirectory("D:\\Fax");
  TSaveDialog save(nullptr);
  // Two answers for one Execute: the first becomes D:\Fax\nowhere\page.bmp and is refused, the
  // second is taken in the same call.
  PushDialogAnswer("nowhere\\page.bmp");
  PushDialogAnswer("In\\page.bmp");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "D:\\Fax\\In\\page.bmp");
  // The drive does not exist, so the dialog asks again; the queue is then empty, which counts as a
  // cancel, and FileName keeps the earlier choice.
  PushDialogAnswer("Q:\\page.bmp");
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName, "D:\\Fax\\In\\page.bmp");
  EXPECT_EQ(boxes,
            (std::vector<std::string>{
                "Save As: D:\\Fax\\nowhere\\page.bmp: Path does not exist. Check the path and try again.",
                "Save As: Q:\\page.bmp: Path does not exist. Check the path and try again."}));
  win::SetMessageBoxBackend(nullptr);
}

TEST_F(FileDialogs, ACancelOrNoAnswerLeavesEverythingAsItWas) {
  win::SetCurrentWinDirectory("D:\\Fax");
  TOpenDialog dialog(nullptr);
  // A name set beforehand shows whether a cancelled dialog writes to FileName.
  dialog.FileName = "C:\\old.ovx";
  PushDialogCancel();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(dialog.Execute());  // nothing scripted: cancelled
  EXPECT_EQ(dialog.FileName, "C:\\old.ovx");
  EXPECT_EQ(win::GetCurrentWinDirectory(), "D:\\Fax");
}

// "传真" (fax): UTF-8 on the host, code page 936 on the Windows side.
TEST_F(FileDialogs, ChineseNamesAreTheHostsUtf8NamesInTheAnsiCodePage) {
  const std::string host_name = "\xE4\xBC\xA0\xE7\x9C\x9F", ansi_name = "\xB4\xAB\xD5\xE6";
  fs::create_directory(machine_.Dir() / "D" / host_name);
  std::string directory;
  // Scripted answers are in the ANSI code page, so the UTF-8 host path is converted before it is
  // pushed.
  PushDialogAnswer(win::Utf8ToAnsi((machine_.Dir() / "D" / host_name).string()));  // a host path
  ASSERT_TRUE(SelectDirectory("prompt", directory));
  EXPECT_EQ(directory, "D:\\" + ansi_name);
  // The way back, from the ANSI name to the UTF-8 folder. Default.ovx is never created here, so
  // error 0 also shows that a missing file in an existing folder still resolves.
  win::ResolvedPath fax = win::ResolveWinPath(directory + "\\Default.ovx");
  EXPECT_EQ(fax.error, 0);
  EXPECT_EQ(fax.host, machine_.Dir() / "D" / host_name / "Default.ovx");
}

TEST_F(FileDialogs, TheFolderBrowserGivesExistingFoldersWithoutClosingBackslash) {
  const std::pair<std::string, const char*> cases[] = {
      {"D:\\Fax\\", "D:\\Fax"},
      {"d:\\fax\\in", "D:\\Fax\\In"},  // as the folder is named
      {"d:", "D:\\"},                  // a drive's root keeps it
      {"D:\\", "D:\\"},
      {"Fax", "D:\\Fax"},  // relative to the current directory
      {(machine_.Dir() / "D" / "Fax").string(), "D:\\Fax"},
  };
  // Once is enough for all the cases, because SelectDirectory, unlike Execute, does not move the
  // current directory.
  win::SetCurrentWinDirectory("D:\\");
  for (const auto& [answer, expected] : cases) {
    std::string directory = "unchanged";
    PushDialogAnswer(answer);
    EXPECT_TRUE(SelectDirectory("prompt", directory)) << answer;
    EXPECT_EQ(directory, expected) << answer;
  }
  // A missing folder, a file and a missing drive. Each call uses up just the one answer pushed for
  // it, as the browser does not ask again.
  const char* refused[] = {"D:\\Nothing", "D:\\Fax\\scan.ovx", "Q:\\"};
  for (const char* answer : refused) {
    // The output parameter is written only on success, so this text must survive a refusal.
    std::string directory = "unchanged";
    PushDialogAnswer(answer);
    EXPECT_FALSE(SelectDirectory("prompt", directory)) << answer;
    EXPECT_EQ(directory, "unchanged");
  }
  std::string directory = "unchanged";
  PushDialogCancel();
  EXPECT_FALSE(SelectDirectory("prompt", directory));
  EXPECT_EQ(directory, "unchanged");
}

}  // namespace
