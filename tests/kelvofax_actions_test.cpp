// The main window's actions as the command line runs them: install, then the two conversions,
// on fresh machines of every Windows version; and the whole road after installing.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/win/files/machine.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

// A machine made by winmachine, as a user makes one.
class FreshMachine {
 public:
  // The machine is a subfolder of the temporary folder, which leaves room beside it for a test's
  // own files. The check is an EXPECT because gtest's ASSERT macros return from the function and
  // cannot be used in a constructor.
  explicit FreshMachine(const std::string& windows) : dir_(MakeTempDir("kf-fresh") / "machine") {
    ProgramResult made = RunProgram({ProgramPath("winmachine"), "init", dir_.string(), "--windows", windows});
    EXPECT_EQ(made.status, 0) << made.err;
  }
  // Removes the temporary folder that holds the machine, along with whatever a test put beside it.
  // This relies on dir_ being exactly one level below that folder.
  ~FreshMachine() { fs::remove_all(dir_.parent_path()); }
  const fs::path& Dir() const { return dir_; }
  // The arguments are taken by value so that the program and its --machine option can be put in
  // front of them.
  ProgramResult Kelvofax(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath("kelvofax"), "--machine", dir_.string()});
    return RunProgram(args);
  }
  // Reads the file afresh at each call, so a test sees what the latest command wrote.
  std::string WinIni() const { return ReadFileBytes(dir_ / "C" / "WINDOWS" / "WIN.INI"); }

 private:
  fs::path dir_;
};

// A host path as the machine names it, on Z:.
std::string HostToWin(const fs::path& host) {
  // For example, /tmp/a/p.bmp becomes Z:\tmp\a\p.bmp. The host path must be absolute, since its
  // leading slash becomes the root of Z:.
  std::string path = "Z:" + host.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The install command: on 9x the setup prompt is pointed at the machine's installation cabinet.
ProgramResult Install(const FreshMachine& machine, const std::string& windows) {
  // Only 98 and me need a cabinet, each under its own path. The other versions install without
  // --source.
  if (windows == "98") return machine.Kelvofax({"install", "--source", "D:\\WIN98\\WIN98_13.CAB"});
  if (windows == "me") return machine.Kelvofax({"install", "--source", "D:\\WIN9X\\BASE4.CAB"});
  return machine.Kelvofax({"install"});
}

class InstallTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InstallTest, TheInstallButtonInstallsOnceAndThenOnlySetsTheDefaultPrinter) {
  // The prefix "nt" covers nt351 and nt4; xp belongs to the same family but has to be named
  // separately.
  const bool nt = std::string(GetParam()).rfind("nt", 0) == 0 || std::string(GetParam()) == "xp";
  FreshMachine machine(GetParam());
  ProgramResult first = Install(machine, GetParam());
  ASSERT_EQ(first.status, 0) << first.err;
  // The installer echoes its setup prompt with the answer it was given. The NT versions do not
  // prompt, so their expected output is the success message alone.
  const std::string prompt =
      std::string(GetParam()) == "98"
          ? "Insert Windows 98 CD-ROM and Browse to listed file: D:\\WIN98\\WIN98_13.CAB\n"
      : std::string(GetParam()) == "me"
          ? "Insert Windows Millennium Edition CD-ROM and Browse to listed file: D:\\WIN9X\\BASE4.CAB\n"
          : "";
  EXPECT_EQ(first.out, prompt + "信息: 虚拟传真机安装成功！\n");
  std::string win_ini = machine.WinIni();
  // The Device entry reads name, driver, port. Both families leave the driver empty here; on NT
  // the port is empty too, while 9x names PRINTFAX: and, as checked next, also has an entry for
  // that port.
  EXPECT_NE(win_ini.find(nt ? "Device=OVX Fax Printer,,\r\n" : "Device=Print to Fax,,PRINTFAX:\r\n"),
            std::string::npos)
      << win_ini;
  if (!nt) {
    EXPECT_NE(win_ini.find("PRINTFAX:="), std::string::npos) << win_ini;
  }

  // The second run gets the same arguments, the cabinet included, yet must print no prompt: it
  // reports that the printer is already there and still ends with status 0.
  ProgramResult second = Install(machine, GetParam());
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "Kelvo传真服务器客户端 V2.5: 虚拟传真打印机已经安装成功啦！\n");
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, InstallTest, ::testing::Values("98", "me", "nt351", "nt4", "xp"));

class RepairTest : public ::testing::TestWithParam<const char*> {};

// A fax printer whose driver file was removed is not installed: ovxprint names the file, and
// the install button puts it back rather than saying it is installed already.
TEST_P(RepairTest, TheInstallButtonPutsBackARemovedDriverFile) {
  const bool nine_x = std::string(GetParam()) == "98";
  FreshMachine machine(GetParam());
  ASSERT_EQ(Install(machine, GetParam()).status, 0);
  const fs::path driver =
      nine_x ? machine.Dir() / "C" / "WINDOWS" / "SYSTEM" / "OVXGEN.DRV"
             : machine.Dir() / "C" / "WINDOWS" / "SYSTEM32" / "spool" / "drivers" / "w32x86" / "OVXPDENT.DLL";
  ASSERT_TRUE(fs::remove(driver));
  fs::path page = machine.Dir() / "page.pbm";
  ASSERT_TRUE(WritePbmFile(page.string(), {TextLikeImage(1728, 200, 1)}));
  const ProgramResult refused =
      RunProgram({ProgramPath("ovxprint"), "--machine", machine.Dir().string(), page.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(nine_x ? "(no OVXGEN.DRV in C:\\WINDOWS\\SYSTEM)" : "(no OVXPDENT.DLL"),
            std::string::npos)
      << refused.err;

  const ProgramResult repaired = Install(machine, GetParam());
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, "信息: 虚拟传真机安装成功！\n");
  EXPECT_TRUE(fs::exists(driver));
  EXPECT_TRUE(NoClientReceived(
      RunProgram({ProgramPath("ovxprint"), "--machine", machine.Dir().string(), page.string()})));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, RepairTest, ::testing::Values("98", "xp"));

class RoadAfterInstallTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoadAfterInstallTest, PrintedFaxesReachTheFaxFolderAndConvertIntoPages) {
  FreshMachine machine(GetParam());
  ASSERT_EQ(Install(machine, GetParam()).status, 0);
  BackgroundProgram client({ProgramPath("kelvofax"), "--machine", machine.Dir().string(), "--headless"});
  std::string error;
  ASSERT_TRUE(win::OpenMachine(machine.Dir().string(), &error)) << error;
  ASSERT_TRUE(WaitUntilClientListens());
  fs::path pages = machine.Dir() / "pages.pbm";
  WritePbmFile(pages.string(),
               {TextLikeImage(1728, 400, 1), TextLikeImage(1728, 400, 2), TextLikeImage(1728, 400, 3)});
  ProgramResult printed =
      RunProgram({ProgramPath("ovxprint"), "--machine", machine.Dir().string(), pages.string()});
  ASSERT_EQ(printed.status, 0) << printed.err;
  fs::path fax = machine.Dir() / "D" / "Default.ovx";
  WaitUntil([&] { return fs::exists(fax); }, 10s);
  ASSERT_TRUE(fs::exists(fax));
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(10), 0);

  fs::path out = machine.Dir() / "out";
  fs::create_directory(out);
  ProgramResult bmp = machine.Kelvofax({"bmp", fax.string(), (out / "scan.bmp").string()});
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  EXPECT_EQ(bmp.out, (out / "scan1.bmp").string() + "\n" + (out / "scan2.bmp").string() + "\n" +
                         (out / "scan3.bmp").string() + "\n");
  ProgramResult tif = machine.Kelvofax({"tif", "D:\\Default.ovx", (out / "a.b.c").string()});
  ASSERT_EQ(tif.status, 0) << tif.err;
  EXPECT_EQ(tif.out, (out / "a1.tif").string() + "\n" + (out / "a2.tif").string() + "\n" +
                         (out / "a3.tif").string() + "\n");
  for (int page = 1; page <= 3; ++page) {
    PbmImage expected = OnPage(TextLikeImage(1728, 400, static_cast<unsigned>(page)), 1728, 2156);
    std::string where;
    EXPECT_TRUE(SamePixels(ReadWithPillow(out / ("scan" + std::to_string(page) + ".bmp")), expected, &where))
        << where;
    // A TIFF page keeps the width of its lines up to their last black 16-pixel word.
    PbmImage tiff = ReadWithPillow(out / ("a" + std::to_string(page) + ".tif"));
    EXPECT_TRUE(SamePixels(tiff, WithWidth(expected, tiff.width), &where)) << where;
    EXPECT_TRUE(SamePixels(WithWidth(WithWidth(expected, tiff.width), 1728), expected, &where)) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, RoadAfterInstallTest, ::testing::Values("98", "xp"));

class NotInstalledTest : public ::testing::TestWithParam<const char*> {};

// The next step ovxprint names is a command that works as it is given, in a shell, from
// anywhere (on 9x with the cabinet the installer asks for).
TEST_P(NotInstalledTest, OvxprintSaysHowToInstallTheFaxPrinter) {
  const bool nine_x = std::string(GetParam()) == "98";
  FreshMachine machine(GetParam());
  fs::path page = machine.Dir() / "page.pbm";
  ASSERT_TRUE(WritePbmFile(page.string(), {TextLikeImage(1728, 200, 1)}));
  ProgramResult refused =
      RunProgram({ProgramPath("ovxprint"), "--machine", machine.Dir().string(), page.string()});
  EXPECT_EQ(refused.status, 1);
  const std::string step = "; install it with: ";
  // The command is taken from the error text itself, so the test runs exactly what a user would
  // copy from it.
  size_t at = refused.err.find(step);
  ASSERT_NE(at, std::string::npos) << refused.err;
  std::string command = refused.err.substr(at + step.size());
  const std::string cabinet = " --source CABINET (the Windows setup cabinet it asks for)\n";
  const std::string expected_end = nine_x ? cabinet : std::string(" install\n");
  // Without this check, a command shorter than the expected end would make the subtraction below
  // wrap around and substr throw.
  ASSERT_GE(command.size(), expected_end.size());
  EXPECT_EQ(command.substr(command.size() - expected_end.size()), expected_end);
  // On 9x the placeholder CABINET gives way to a real path. The single quotes keep the shell from
  // treating its backslashes as escapes.
  command = command.substr(0, command.size() - expected_end.size()) +
            (nine_x ? " --source 'D:\\WIN98\\WIN98_13.CAB'" : " install");

  // Starting from / makes a command with a relative machine folder fail. The build's bin folder
  // comes first in PATH, so a program given by its bare name is found there.
  ProgramResult installed =
      RunProgram({"/bin/sh", "-c", "cd / && PATH=" KF_BINARY_DIR "/bin:$PATH " + command});
  EXPECT_EQ(installed.status, 0) << command << "\n" << installed.err;
  // Printed: no client runs here to take the fax.
  EXPECT_TRUE(NoClientReceived(
      RunProgram({ProgramPath("ovxprint"), "--machine", machine.Dir().string(), page.string()})));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, NotInstalledTest, ::testing::Values("98", "xp"));

TEST(ConversionCommands, AnErrorNamesTheFileItIsAboutBesideTheSystemsText) {
  FreshMachine machine("98");
  const fs::path dir = machine.Dir();
  const fs::path not_fax = dir / "notes.ovx", cut = dir / "cut.ovx";
  std::ofstream(not_fax) << std::string(200, 'x');  // long enough for a header, but no fax
  const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 50, 4), 0);
  const std::string two_pages = OvxFileBytes({page, page});
  WriteFileBytes(cut, two_pages.substr(0, two_pages.size() - 20));  // page 2 ends too soon
  fs::create_directory(dir / "taken2.tif");                         // where page 2 would be written
  WriteFileBytes(dir / "whole.ovx", two_pages);
  // Page 1's first line record as long as a record can say, past its page.
  const fs::path damaged = dir / "damaged.ovx", wrapped = dir / "wrapped.ovx";
  WriteFileBytes(damaged, std::string(two_pages).replace(80, 2, "\xFF\xFF"));
  // Page 1's length brings the hop to page 2 round the 32-bit offsets back onto page 1.
  WriteFileBytes(wrapped, std::string(two_pages).replace(64, 4, "\xF0\xFF\xFF\xFF"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string out;  // the pages written before the error
  };
  const Case cases[] = {
      {{"tif", not_fax.string(), (dir / "page.tif").string()},
       "kelvofax: " + not_fax.string() + ": File is not an OVX file\n",
       ""},
      {{"bmp", (dir / "letter.txt").string(), "D:\\P.BMP"},
       "kelvofax: " + (dir / "letter.txt").string() + ": File not found\n",
       ""},
      {{"bmp", "D:\\NONE.OVX", (dir / "page.bmp").string()}, "kelvofax: D:\\NONE.OVX: File not found\n", ""},
      {{"tif", cut.string(), (dir / "cut.tif").string()},
       "kelvofax: " + cut.string() + ": Attempt to read beyond end of file\n",
       (dir / "cut1.tif").string() + "\n"},
      {{"bmp", damaged.string(), (dir / "damaged.bmp").string()},
       "kelvofax: " + damaged.string() + ": Fax page damaged: a line record runs past the end of the page\n",
       ""},
      {{"tif", damaged.string(), (dir / "damaged.tif").string()},
       "kelvofax: " + damaged.string() + ": Fax page damaged: a line record runs past the end of the page\n",
       ""},
      {{"bmp", wrapped.string(), (dir / "wrapped.bmp").string()},
       "kelvofax: " + wrapped.string() + ": Attempt to read beyond end of file\n",
       (dir / "wrapped1.bmp").string() + "\n"},
      {{"tif", (dir / "whole.ovx").string(), (dir / "taken.tif").string()},
       "kelvofax: " + (dir / "taken2.tif").string() + ": File access denied\n",
       (dir / "taken1.tif").string() + "\n"},
  };
  for (const Case& c : cases) {
    ProgramResult result = machine.Kelvofax(c.args);
    EXPECT_EQ(result.status, 1) << c.args[1];
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.out);
  }
  EXPECT_FALSE(fs::exists(dir / "page1.tif"));
}

// Every headless action that fails ends with status 1 and says why; nothing is written.
TEST(ConversionCommands, AnActionThatFailsEndsWithStatusOneAndWritesNothing) {
  FreshMachine machine("98");
  // The files lie beside the machine, not in it, and go with the temporary folder when the machine
  // is destroyed.
  const fs::path dir = machine.Dir().parent_path();
  WriteFileBytes(dir / "empty.ovx", OvxFileBytes({}));
  // Random pixels hardly compress, so even one page of 100 lines goes past the limit set below.
  // Uncompressed it takes 1728 / 8 x 100 = 21600 bytes, against 5000 allowed.
  WriteFileBytes(dir / "fax.ovx",
                 OvxFileBytes({RecordPageOf(RandomImage(1728, 100, 1), 0)}));  // some 40 KB a page
  // Acts out a full disk: prlimit caps the size of any file the program writes, so a write past
  // 5000 bytes fails. The larger fax can still be read, and the limit holds for this one process
  // only.
  auto limited = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/prlimit", "--fsize=5000", "--", ProgramPath("kelvofax"), "--machine",
                               machine.Dir().string()});
    return RunProgram(args);
  };
  struct Case {
    const char* name;
    ProgramResult result;
    std::string out, err;
  };
  // The commands run while this array is being filled, from top to bottom; the loop after it only
  // compares results. Messages that belong to a dialog are expected on standard output, and errors
  // of a conversion on standard error.
  const Case cases[] = {
      {"a save name in no folder",
       machine.Kelvofax({"bmp", (dir / "fax.ovx").string(), (dir / "nodir" / "p.bmp").string()}),
       "Save As: " + HostToWin(dir / "nodir" / "p.bmp") +
           ": Path does not exist. Check the path and try again.\n",
       ""},
      {"a fax of no pages", machine.Kelvofax({"tif", (dir / "empty.ovx").string(), (dir / "p.tif").string()}),
       "", "kelvofax: " + (dir / "empty.ovx").string() + ": The fax has no pages\n"},
      {"a BMP page on a full disk", limited({"bmp", (dir / "fax.ovx").string(), (dir / "p.bmp").string()}),
       "", "kelvofax: " + (dir / "p1.bmp").string() + ": Stream write error\n"},
      {"a TIFF page on a full disk", limited({"tif", (dir / "fax.ovx").string(), (dir / "p.tif").string()}),
       "", "kelvofax: " + (dir / "p1.tif").string() + ": Disk is full\n"},
      {"an install that ends in an error dialog", machine.Kelvofax({"install"}),
       "Insert Windows 98 CD-ROM and Browse to listed file: cancelled\n"
       "错误: Unidriver files not installed.  The print driver\rmay not be configured properly.\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.status, 1);
    EXPECT_EQ(c.result.out, c.out);
    EXPECT_EQ(c.result.err, c.err);
  }
  // Both limited runs had begun to write p1.bmp or p1.tif when the limit stopped them, so this
  // also checks that a page left incomplete is removed.
  for (const char* page : {"p1.bmp", "p1.tif", "p.bmp"}) EXPECT_FALSE(fs::exists(dir / page)) << page;
}

TEST(ConversionCommands, HostPathsAreTakenFromTheShellsDirectoryAndMayBeChinese) {
  FreshMachine machine("98");
  fs::path dir = machine.Dir().parent_path() / "\xE4\xBC\xA0\xE7\x9C\x9F";  // 传真
  fs::create_directory(dir);
  const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 50, 4), 0);
  WriteFileBytes(dir / "\xE4\xBC\xA0\xE7\x9C\x9F.ovx", OvxFileBytes({page, page}));
  // The shell changes into the folder first, so both file names reach the program relative and in
  // Chinese.
  ProgramResult result =
      RunProgram({"/bin/sh", "-c",
                  "cd '" + dir.string() + "' && '" + ProgramPath("kelvofax") + "' --machine '" +
                      machine.Dir().string() + "' bmp \xE4\xBC\xA0\xE7\x9C\x9F.ovx \xE9\xA1\xB5.bmp"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The literals are split before the digit because a hex escape takes in every hex digit that
  // follows: written together, \xB5 and 1 would be read as the single escape \xB51.
  const fs::path first = dir /
                         "\xE9\xA1\xB5"
                         "1.bmp",
                 second = dir /
                          "\xE9\xA1\xB5"
                          "2.bmp";  // 页1.bmp, 页2.bmp
  // The names come back as absolute paths although they were given relative to the shell's folder.
  EXPECT_EQ(result.out, first.string() + "\n" + second.string() + "\n");
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
}

}  // namespace
