// A fax that does not arrive is never reported as printed, and one the client cannot save is
// never lost: the printing side's failures end ovxprint with one line and status 1, a failed
// copy into the fax folder is told by the client, and the fax stays where the driver wrote it.
// Full disks are a file size limit (prlimit) and, where this process may mount, a small tmpfs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/small_disk.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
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
    EXPECT_TRUE(WaitUntilClientListens(Nt()));
    return client;
  }
  fs::path ClientErrors() const { return machine_.Dir() / "client.err"; }
  // What the client said on its standard error, once it said something.
  std::string ClientSaid() const {
    WaitUntil([&] { return !ReadFileBytes(ClientErrors()).empty(); }, 10s);
    return ReadFileBytes(ClientErrors());
  }

  bool FaxInDriverFile() const { return ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).valid; }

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

// The client took the fax, so the printing succeeded; its copy into the fax folder failed, and
// it says so. The fax is still in C:\DEFAULT.OVX and no part of it is in the fax folder.
TEST_P(FaxFailureTest, AFaxTheClientCannotSaveIsToldAndStaysWhereTheDriverWroteIt) {
  const std::string told = "kelvofax: Fax \"noise.pbm\" not saved in D:\\: ";
  const std::string kept = " It is still in C:\\Default.ovx.\n";
  {
    auto client = StartClient(20000);
    EXPECT_EQ(Print().status, 0);
    EXPECT_EQ(ClientSaid(), told + "There is not enough space on the disk." + kept);
    EXPECT_TRUE(FaxInDriverFile());
    EXPECT_TRUE(fs::is_empty(machine_.Host("D:\\")));
  }
  SmallDisk disk(machine_.Dir() / "D", kSmallDisk);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  for (bool read_only : {false, true}) {
    if (read_only) {
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    auto client = StartClient();
    EXPECT_EQ(Print().status, 0);
    EXPECT_EQ(ClientSaid(),
              told + (read_only ? "Access is denied." : "There is not enough space on the disk.") + kept);
    EXPECT_TRUE(FaxInDriverFile());
    EXPECT_TRUE(fs::is_empty(machine_.Host("D:\\")));
  }
}

TEST_P(FaxFailureTest, AFaxFolderOnADriveTheMachineLacksIsTold) {
  std::string ini = ReadFileBytes(machine_.Dir() / "machine.ini");
  ini.erase(ini.find("D=D\r\n"), 5);
  std::ofstream(machine_.Dir() / "machine.ini") << ini;
  auto client = StartClient();
  EXPECT_EQ(Print().status, 0);
  EXPECT_EQ(ClientSaid(),
            "kelvofax: Fax \"noise.pbm\" not saved in D:\\: The system cannot find the "
            "path specified. It is still in C:\\Default.ovx.\n");
  EXPECT_TRUE(FaxInDriverFile());
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, FaxFailureTest, ::testing::Values("98", "xp"));

}  // namespace
