// The universal driver's support files on 9x machines made by winmachine: when they count as
// present, where they are taken from, and what the source prompts ask.
#include "installer/p_drv_uni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "pack/orv_error_codes.h"
#include "platform/win/files/rtl_file.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/installer_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::InstallerMachine;

const std::string kSystem = "C:\\WINDOWS\\SYSTEM\\";
const std::string kLayout = "C:\\WINDOWS\\INF\\LAYOUT.INF";
const std::string kPrompt98 = "Insert Windows 98 CD-ROM and Browse to listed file";

// Presence alone decides in LocateUniDrvFiles, so any content will do for these files.
void PutSupportFiles(InstallerMachine& m, std::initializer_list<const char*> names) {
  for (const char* name : names) m.Write(kSystem + name, std::string("old ") + name);
}

// Copies a cabinet of the installation CD into another folder of drive D:.
void CopyCabinet(InstallerMachine& m, const std::string& cabinet, const std::string& folder,
                 const std::string& as) {
  fs::create_directories(m.Host("D:\\") / folder);
  fs::copy_file(m.Host("D:\\WIN98\\" + cabinet), m.Host("D:\\" + folder + "\\" + as));
}

TEST(LocateUniDrvFiles, PresenceLayoutSourcesAndPrompts) {
  struct Row {
    const char* situation;
    std::function<void(InstallerMachine&)> arrange;
    int32_t result;
    std::vector<std::string> promptTitles;
    // Rows that leave this out expect all three files in the system folder afterwards.
    std::vector<const char*> systemFiles = {"unidrv.dll", "unidrv.hlp", "iconlib.dll"};
  };
  const Row rows[] = {
      {"all three are there",
       [](InstallerMachine& m) {
         PutSupportFiles(m, {"unidrv.dll", "unidrv.hlp", "iconlib.dll"});
       },
       ecUniAlreadyInstalled,
       {}},
      {"all three are there but the layout is unknown",
       [](InstallerMachine& m) {
         PutSupportFiles(m, {"unidrv.dll", "unidrv.hlp", "iconlib.dll"});
         // The signature now reads as empty, and that outcome comes before the check for files
         // already in place.
         fs::remove(m.Host(kLayout));
       },
       ecUniUnknownLayout,
       {}},
      {"an older setup with both files there",
       [](InstallerMachine& m) {
         PutSupportFiles(m, {"unidrv.dll", "unidrv.hlp"});
         // The help value alone makes this an older setup, so the missing iconlib.dll does not
         // matter and LAYOUT.INF is not consulted.
         m.Write(kSystem + "SETUP.INF", "[setup]\r\nhelp=setup.hlp\r\n");
       },
       ecUniAlreadyInstalled,
       {},
       {"unidrv.dll", "unidrv.hlp"}},
      {"an older setup without them",
       [](InstallerMachine& m) { m.Write(kSystem + "SETUP.INF", "[setup]\r\nhelp=setup.hlp\r\n"); },
       ecUniUnknownLayout,
       {},
       {}},
      {"iconlib.dll is missing: all three are fetched",
       [](InstallerMachine& m) {
         PutSupportFiles(m, {"unidrv.dll", "unidrv.hlp"});
         // One answer is enough: the cabinets for unidrv.hlp and iconlib.dll lie in the same
         // folder, so no further prompt comes up.
         m.answers = {"D:\\WIN98\\WIN98_13.CAB"};
       },
       ecOK,
       {kPrompt98}},
      {"unidrv.dll beside the program is copied without a prompt for it",
       [](InstallerMachine& m) {
         fs::create_directory(m.Host("C:\\KELVOFAX\\") / "Windows98");
         m.Write("C:\\KELVOFAX\\Windows98\\unidrv.dll", "the local one");
         // The folder beside the program has neither unidrv.hlp nor its cabinet, so the single
         // prompt is for the second file, and iconlib.dll then comes from the folder of this
         // answer.
         m.answers = {"D:\\WIN98\\WIN98_17.CAB"};
       },
       ecOK,
       {kPrompt98}},
      {"the listed cabinet lacks the file but WIN95_02.CAB beside it holds it",
       [](InstallerMachine& m) {
         // The cabinet named WIN98_13.CAB here has the contents of WIN98_12.CAB. Extracting
         // unidrv.dll from it leaves no file, which sends CopyOrExtract to WIN95_02.CAB, a copy of
         // the real WIN98_13.CAB.
         CopyCabinet(m, "WIN98_12.CAB", "CD", "WIN98_13.CAB");
         CopyCabinet(m, "WIN98_13.CAB", "CD", "WIN95_02.CAB");
         CopyCabinet(m, "WIN98_17.CAB", "CD", "WIN98_17.CAB");
         CopyCabinet(m, "WIN98_12.CAB", "CD", "WIN98_12.CAB");
         m.answers = {"D:\\CD\\WIN98_13.CAB"};
       },
       ecOK,
       {kPrompt98}},
      {"the cabinets lie in a folder with blanks in its name",
       [](InstallerMachine& m) {
         // Unquoted, the blanks would split the cabinet's path into several words of the
         // extractor's command line.
         for (const char* cabinet : {"WIN98_12.CAB", "WIN98_13.CAB", "WIN98_17.CAB"}) {
           CopyCabinet(m, cabinet, "WIN 98 CD", cabinet);
         }
         m.answers = {"D:\\WIN 98 CD\\WIN98_13.CAB"};
       },
       ecOK,
       {kPrompt98}},
      {"the prompt is cancelled", [](InstallerMachine&) {}, ecUniCannotInstallFile, {kPrompt98}, {}},
      {"the prompt is cancelled but the two files tested are there",
       [](InstallerMachine& m) {
         // With unidrv.hlp missing the files do not count as installed, so the prompt appears. The
         // final test looks at these two alone and gives ecOK.
         PutSupportFiles(m, {"unidrv.dll", "iconlib.dll"});
       },
       ecOK,
       {kPrompt98},
       {"unidrv.dll", "iconlib.dll"}},
      {"a disk number of 300 is disk 44",
       [](InstallerMachine& m) {
         // 300 - 256 = 44, and the title shows that the description was looked up under 44. No
         // answer is queued, so the prompt counts as cancelled.
         m.Write(kLayout,
                 "[Version]\r\nSignature=\"$CHICAGO$\"\r\n[SourceDisksNames]\r\n"
                 "44=\"Disk Forty-Four\",WIN98_13.CAB,0\r\n[SourceDisksFiles]\r\nunidrv.dll=300,,512\r\n");
       },
       ecUniCannotInstallFile,
       {"Insert Disk Forty-Four and Browse to listed file"},
       {}},
      {"a file the layout does not list is on its default disk",
       [](InstallerMachine& m) {
         // Without a [SourceDisksFiles] section the disk number is empty, and unidrv.dll falls
         // back to its default 13.
         m.Write(kLayout,
                 "[Version]\r\nSignature=\"$CHICAGO$\"\r\n[SourceDisksNames]\r\n"
                 "13=\"Disk Thirteen\",WIN98_13.CAB,0\r\n");
       },
       ecUniCannotInstallFile,
       {"Insert Disk Thirteen and Browse to listed file"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    // Each row gets a fresh machine, so files and answers of one row cannot leak into the next.
    InstallerMachine machine("98");
    row.arrange(machine);
    EXPECT_EQ(LocateUniDrvFiles(), row.result);
    std::vector<std::string> titles;
    for (const test_support::FilePrompt& prompt : machine.prompts) {
      titles.push_back(prompt.title);
      // The filter offers the listed cabinet as both label and pattern, then all files.
      EXPECT_EQ(prompt.filter, prompt.file + "|" + prompt.file + "|All files|*.*|");
    }
    EXPECT_EQ(titles, row.promptTitles);
    std::vector<const char*> present;
    for (const char* name : {"unidrv.dll", "unidrv.hlp", "iconlib.dll"}) {
      if (rtl::Exists(kSystem + name)) present.push_back(name);
    }
    EXPECT_EQ(present, row.systemFiles);
    // Outcomes travel as return codes; the one message box in LocateUniDrvFiles is for an unusable
    // system folder, which no row sets up.
    EXPECT_TRUE(machine.dialogs.empty());
  }
}

TEST(LocateUniDrvFiles, ThePromptOffersTheListedCabinetAndTheLocalFileIsCopiedAsItIs) {
  InstallerMachine machine("98");
  fs::create_directory(machine.Host("C:\\KELVOFAX\\") / "Windows98");
  machine.Write("C:\\KELVOFAX\\Windows98\\unidrv.dll", "the local one");
  // The answer serves unidrv.hlp, as unidrv.dll is found beside the program.
  machine.answers = {"D:\\WIN98\\WIN98_17.CAB"};
  ASSERT_EQ(LocateUniDrvFiles(), ecOK);
  ASSERT_EQ(machine.prompts.size(), 1u);
  EXPECT_EQ(machine.prompts[0].file, "WIN98_17.CAB");
  // The exact text shows a plain copy, with no cabinet involved.
  EXPECT_EQ(test_support::ReadFileBytes(machine.Host(kSystem + "unidrv.dll")), "the local one");
}

}  // namespace
