// A fax that does not arrive is never reported as printed, and one the client cannot save is
// never lost: the printing side's failures end ovxprint with one line and status 1, and so does
// a failed copy into the fax folder, which the client tells, keeping the fax under a name of
// its own.
// Full disks are a file size limit (prlimit) and, where this process may mount, a small tmpfs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/small_disk.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr size_t kSmallDisk = 64 * 1024;

class FaxFailureTest : public ::testing::TestWithParam<const char*> {
 protected:
  FaxFailureTest() : machine_(GetParam()) {
    PlaceFaxDriver(machine_);
    // A page of noise: its fax takes far more than the small disk holds.
    WritePbmFile((machine_.Dir() / "noise.pbm").string(), {RandomImage(1728, 2156, 1)});
  }
  bool Nt() const { return std::string(GetParam()) != "98"; }

  // ovxprint of the noise page, under a file size limit when one is given.
  ProgramResult Print(size_t file_size_limit = 0) {
    std::vector<std::string> args = {ProgramPath("ovxprint"), "--machine", machine_.Dir().string(),
                                     (machine_.Dir() / "noise.pbm").string()};
    if (file_size_limit > 0)
      args.insert(args.begin(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(file_size_limit), "--"});
    return RunProgram(args);
  }

  // The headless client, its standard error going to a file, once it listens.
  std::unique_ptr<BackgroundProgram> StartClient(size_t file_size_limit = 0) {
    std::string command = "exec '" + ProgramPath("kelvofax") + "' --machine '" + machine_.Dir().string() +
                          "' --headless 2>'" + ClientErrors().string() + "'";
    if (file_size_limit > 0)
      command = "exec /usr/bin/prlimit --fsize=" + std::to_string(file_size_limit) + " -- sh -c \"" +
                command + "\"";
    auto client = std::make_unique<BackgroundProgram>(std::vector<std::string>{"/bin/sh", "-c", command});
    EXPECT_TRUE(WaitUntilClientListens());
    return client;
  }
  fs::path ClientErrors() const { return machine_.Dir() / "client.err"; }
  // What the client said on its standard error, once it said something.
  std::string ClientSaid() const {
    WaitUntil([&] { return !ReadFileBytes(ClientErrors()).empty(); }, 10s);
    return ReadFileBytes(ClientErrors());
  }

  // A whole fax is there, and none is left in the file the next print replaces.
  bool Kept(const std::string& win_name) const {
    return ParseOvx(ReadFileBytes(machine_.Host(win_name))).valid &&
           !fs::exists(machine_.Host("C:\\DEFAULT.OVX"));
  }

  TempMachine machine_;
};

TEST_P(FaxFailureTest, AFullOrReadOnlyDiskFailsThePrintWithOneLineAndNoFax) {
  const std::string full =
      "ovxprint: the fax printer could not write the fax: There is not enough space on the disk.\n";
  ProgramResult limited = Print(20000);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, full);
  EXPECT_EQ(limited.out, "");
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));

  SmallDisk disk(machine_.Dir() / "C", kSmallDisk);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  ProgramResult filled = Print();
  EXPECT_EQ(filled.status, 1);
  EXPECT_EQ(filled.err, full);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));
  ASSERT_TRUE(disk.MakeReadOnly());
  ProgramResult read_only = Print();
  EXPECT_EQ(read_only.status, 1);
  EXPECT_EQ(read_only.err, "ovxprint: the fax printer could not start the document: Access is denied.\n");
}

// The client took the fax but could not copy it into the fax folder: it keeps the fax under a
// name of its own, which the next print does not replace, says where, and the print fails with
// the reason. No part of the fax is in the fax folder.
TEST_P(FaxFailureTest, AFaxTheClientCannotSaveIsKeptUnderANameOfItsOwnAndFailsThePrint) {
  const std::string told = "kelvofax: Fax \"noise.pbm\" not saved in D:\\: ";
  auto printed_but = [](const std::string& reason, const std::string& kept) {
    return "ovxprint: the fax did not reach the fax folder: " + reason + " The client keeps it in " + kept +
           ".\n";
  };
  const std::string full = "There is not enough space on the disk.";
  {
    auto client = StartClient(20000);
    EXPECT_EQ(Print().err, printed_but(full, "C:\\Unsaved1.ovx"));
    EXPECT_EQ(ClientSaid(), told + full + " It is kept in C:\\Unsaved1.ovx.\n");
    EXPECT_TRUE(Kept("C:\\Unsaved1.ovx"));
    EXPECT_TRUE(fs::is_empty(machine_.Host("D:\\")));
  }
  SmallDisk disk(machine_.Dir() / "D", kSmallDisk);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  int kept = 1;
  for (bool read_only : {false, true}) {
    if (read_only) {
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    fs::remove(ClientErrors());
    auto client = StartClient();
    const std::string reason = read_only ? "Access is denied." : full;
    ProgramResult printed = Print();
    const std::string name = "C:\\Unsaved" + std::to_string(++kept) + ".ovx";
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, printed_but(reason, name));
    EXPECT_EQ(ClientSaid(), told + reason + " It is kept in " + name + ".\n");
    EXPECT_TRUE(Kept(name));
    EXPECT_TRUE(Kept("C:\\Unsaved1.ovx")) << "the faxes kept before stay";
    EXPECT_TRUE(fs::is_empty(machine_.Host("D:\\")));
  }
}

TEST_P(FaxFailureTest, AFaxFolderOnADriveTheMachineLacksIsTold) {
  std::string ini = ReadFileBytes(machine_.Dir() / "machine.ini");
  ini.erase(ini.find("D=D\r\n"), 5);
  std::ofstream(machine_.Dir() / "machine.ini") << ini;
  auto client = StartClient();
  EXPECT_EQ(Print().status, 1);
  EXPECT_EQ(ClientSaid(),
            "kelvofax: Fax \"noise.pbm\" not saved in D:\\: The system cannot find the "
            "path specified. It is kept in C:\\Unsaved1.ovx.\n");
  EXPECT_TRUE(Kept("C:\\Unsaved1.ovx"));
}

// What a copy into the fax folder left there while it was being made.
std::vector<fs::path> UnfinishedCopies(const fs::path& folder) {
  std::vector<fs::path> copies;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(".Default.ovx.", 0) == 0) copies.push_back(entry.path());
  }
  return copies;
}

// A client killed while it copies the fax into the fax folder never said it has the fax: the
// print fails as with no client, the fax stays in C:\DEFAULT.OVX, and the next client removes
// the start of the copy it left.
TEST_P(FaxFailureTest, AClientKilledWhileItCopiesTheFaxHasNotTakenIt) {
  const fs::path fax_folder = machine_.Host("D:\\");
  auto client = StartClient();
  ProgramResult printed;
  // A hundred pages of noise: a copy of some 90 MB, which takes a while.
  std::vector<std::string> print = {ProgramPath("ovxprint"), "--machine", machine_.Dir().string()};
  print.insert(print.end(), 100, (machine_.Dir() / "noise.pbm").string());
  std::thread printing([&] { printed = RunProgram(print); });
  const bool copying = WaitUntil([&] { return !UnfinishedCopies(fax_folder).empty(); }, 120s, 1ms);
  client->Kill();
  printing.join();
  ASSERT_TRUE(copying) << printed.err;
  EXPECT_TRUE(NoClientReceived(printed));
  EXPECT_TRUE(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).valid);
  EXPECT_FALSE(fs::exists(fax_folder / "Default.ovx"));
  ASSERT_EQ(UnfinishedCopies(fax_folder).size(), 1u);

  auto next = StartClient();  // it listens before it reads its settings
  EXPECT_TRUE(WaitUntil([&] { return UnfinishedCopies(fax_folder).empty(); }, 10s));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, FaxFailureTest, ::testing::Values("98", "xp"));

}  // namespace
