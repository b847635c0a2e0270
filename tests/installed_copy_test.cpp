// The programs as `cmake --install` lays them out under a temporary prefix, run from there alone:
// they find their companions beside themselves, never in the build tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "ovx/ovx_format.h"
#include "platform/win/files/machine.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/printer_application.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

class InstalledCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult installed =
        RunProgram({KF_CMAKE_COMMAND, "--install", KF_BINARY_DIR, "--prefix", prefix_.string()});
    ASSERT_EQ(installed.status, 0) << installed.err;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Installed(const std::string& program) const {
    return (prefix_ / KF_INSTALL_BINDIR / program).string();
  }
  fs::path InstalledProgramFolder() const { return prefix_ / KF_INSTALL_DIST_DIR; }
  // Every file of the installed program folder has its copy in the machine's C:\KELVOFAX\.
  void ExpectProgramFolderIn(const fs::path& machine) const {
    int files = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(InstalledProgramFolder())) {
      ++files;
      EXPECT_EQ(ReadFileBytes(machine / "C" / "KELVOFAX" / file.path().filename()),
                ReadFileBytes(file.path()))
          << file.path();
    }
    EXPECT_GE(files, 2);  // KELVOFAX.EXE and OVXGEN.DRV at least
  }

  fs::path root_ = MakeTempDir("kf-installed");
  fs::path prefix_ = root_ / "prefix";
};

// The fax folder's copy, once it is a whole fax; not valid when none comes in ten seconds.
OvxFile WaitForFax(const fs::path& fax) {
  OvxFile parsed;
  auto whole = [&] {
    parsed = ParseOvx(ReadFileBytes(fax));
    return parsed.valid;
  };
  WaitUntil(whole, 10s);
  return parsed;
}

TEST_F(InstalledCopyTest, AMachineItMakesInstallsThePrinterAndReceivesAFax) {
  fs::path machine = root_ / "M";
  ProgramResult made = RunProgram({Installed("winmachine"), "init", machine.string(), "--windows", "98"});
  ASSERT_EQ(made.status, 0) << made.err;
  ExpectProgramFolderIn(machine);

  // The installer runs the machine's COMMAND.COM and EXTRACT.EXE on the cabinet.
  ProgramResult install = RunProgram({Installed("kelvofax"), "--machine", machine.string(), "install",
                                      "--source", "D:\\WIN98\\WIN98_13.CAB"});
  ASSERT_EQ(install.status, 0) << install.err;
  EXPECT_EQ(install.out,
            "Insert Windows 98 CD-ROM and Browse to listed file: D:\\WIN98\\WIN98_13.CAB\n"
            "信息: 虚拟传真机安装成功！\n");

  BackgroundProgram client({Installed("kelvofax"), "--machine", machine.string(), "--headless"});
  std::string error;
  ASSERT_TRUE(win::OpenMachine(machine.string(), &error)) << error;
  ASSERT_TRUE(WaitUntilClientListens());
  fs::path page = root_ / "page.pbm";
  ASSERT_TRUE(WritePbmFile(page.string(), TextLikeImage(1728, 200, 1)));
  ProgramResult printed = RunProgram({Installed("ovxprint"), "--machine", machine.string(), page.string()});
  ASSERT_EQ(printed.status, 0) << printed.err;
  OvxFile fax = WaitForFax(machine / "D" / "Default.ovx");
  EXPECT_TRUE(fax.valid);
  EXPECT_EQ(fax.pageCount, 1);

  // The same road through IPP, from the installed printer application.
  fs::remove(machine / "D" / "Default.ovx");
  {
    PrinterApplication printer(machine, Installed("kelvofax-printer"));
    EXPECT_EQ(printer.WaitForJob(printer.Print(KF_SOURCE_DIR "/samples/letter.txt")).state, "completed");
  }
  EXPECT_TRUE(WaitForFax(machine / "D" / "Default.ovx").valid);
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(10), 0);
}

TEST_F(InstalledCopyTest, TheUserServiceRunsTheInstalledPrinterApplication) {
  const std::string unit =
      ReadFileBytes(prefix_ / KF_INSTALL_DATADIR / "systemd" / "user" / "kelvofax-printer.service");
  EXPECT_NE(unit.find("\nExecStart=" + Installed("kelvofax-printer") + "\n"), std::string::npos) << unit;
}

TEST_F(InstalledCopyTest, ManAndBashFindTheManualPagesAndCompletionsOfEveryProgram) {
  const fs::path share = prefix_ / KF_INSTALL_DATADIR;
  for (const char* program : {"kelvofax", "ovxprint", "kelvofax-printer", "winmachine", "ovxinfo"}) {
    ProgramResult page =
        RunProgram({"/usr/bin/man", "-w", "-M", (prefix_ / KF_INSTALL_MANDIR).string(), program});
    EXPECT_EQ(page.out,
              (prefix_ / KF_INSTALL_MANDIR / "man1" / (std::string(program) + ".1")).string() + "\n")
        << page.err;
    // bash-completion loads a program's completion on first use from the data folders.
    ProgramResult completion = RunProgram(
        {"/bin/bash", "-c",
         "source /usr/share/bash-completion/bash_completion; _completion_loader " + std::string(program) +
             "; complete -p " + program},
        {{"XDG_DATA_DIRS", share.string()}, {"BASH_COMPLETION_USER_DIR", (root_ / "none").string()}});
    EXPECT_EQ(completion.out, "complete -F _" + std::string(program) + " " + program + "\n")
        << completion.err;
  }
}

TEST_F(InstalledCopyTest, ThePerUserMachineComesFromItsFilesAndWithoutThemWinmachineFailsClearly) {
  // First use without a machine named ("" counts as unset) makes the per-user one.
  fs::path data = root_ / "data";
  ProgramResult first_use =
      RunProgram({Installed("kelvofax"), "tif", "D:\\NONE.OVX", (root_ / "x.tif").string()},
                 {{"XDG_DATA_HOME", data.string()}, {win::kMachineVariable, ""}});
  EXPECT_EQ(first_use.err, "kelvofax: D:\\NONE.OVX: File not found\n");
  ExpectProgramFolderIn(data / "kelvofax" / "machine");

  // The build tree still holds its program folder, but the installed copy never looks there.
  fs::remove_all(InstalledProgramFolder());
  fs::path machine = root_ / "M";
  ProgramResult made = RunProgram({Installed("winmachine"), "init", machine.string(), "--windows", "98"});
  EXPECT_EQ(made.status, 1);
  fs::path prefix = fs::canonical(prefix_);
  EXPECT_EQ(made.err, "winmachine: the program folder's files are missing: neither " +
                          (prefix / KF_INSTALL_DIST_DIR).string() + " nor " + (prefix / "dist").string() +
                          " is a folder\n");
  EXPECT_FALSE(fs::exists(machine));
}

// A desktop with only the installed copy's data: OVX files are known by their signature or
// their name, and the viewer is the program that opens them.
TEST_F(InstalledCopyTest, FileManagersKnowOvxFilesAndOpenThemInTheViewer) {
  const fs::path share = prefix_ / "share";
  EXPECT_TRUE(fs::exists(share / "icons" / "hicolor" / "scalable" / "apps" / "kelvofax.svg"));
  ProgramResult valid = RunProgram(
      {"/usr/bin/desktop-file-validate", (share / "applications" / "kelvofax-viewer.desktop").string()});
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;

  const std::string fax = OvxFileBytes({RecordPageOf(TextLikeImage(1728, 20, 1), pfFine)});
  WriteFileBytes(root_ / "fax.ovx", fax);
  WriteFileBytes(root_ / "fax-without-extension", fax);
  WriteFileBytes(root_ / "letter.txt", "Dear reader,\n");
  const std::vector<std::pair<std::string, std::string>> desktop = {
      {"XDG_DATA_DIRS", share.string()},
      {"XDG_DATA_HOME", (root_ / "home").string()},
      {"XDG_CURRENT_DESKTOP", ""}};
  auto query = [&](const std::vector<std::string>& what) {
    std::vector<std::string> argv = {"/usr/bin/xdg-mime", "query"};
    argv.insert(argv.end(), what.begin(), what.end());
    ProgramResult result = RunProgram(argv, desktop);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  };
  EXPECT_EQ(query({"filetype", (root_ / "fax.ovx").string()}), "image/x-ovx\n");
  EXPECT_EQ(query({"filetype", (root_ / "fax-without-extension").string()}), "image/x-ovx\n");
  EXPECT_EQ(query({"filetype", (root_ / "letter.txt").string()}), "text/plain\n");
  EXPECT_EQ(query({"default", "image/x-ovx"}), "kelvofax-viewer.desktop\n");
}

}  // namespace
