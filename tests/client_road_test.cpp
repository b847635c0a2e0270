// The whole road as a user walks it: kelvofax running headless in a process of its own, ovxprint
// printing in another, the fax copied into the fax folder; on both families of Windows.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

class ClientRoadTest : public ::testing::TestWithParam<const char*> {
 protected:
  ClientRoadTest() : machine_(GetParam()) { PlaceFaxDriver(machine_); }

  std::unique_ptr<BackgroundProgram> StartClient() { return StartHeadlessClient(machine_); }

  void Print(const std::string& text) {
    fs::path file = machine_.Dir() / "letter.txt";
    std::ofstream(file) << text;
    ProgramResult result =
        RunProgram({ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
  }

  // Waits until the fax folder's copy is the fax the driver wrote.
  bool CopiedToFaxFolder(const std::string& fax_folder_file) {
    auto copied = [&] {
      std::string fax = ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"));
      return !fax.empty() && ReadFileBytes(machine_.Host(fax_folder_file)) == fax;
    };
    return WaitUntil(copied, 10s);
  }

  TempMachine machine_;
};

TEST_P(ClientRoadTest, EveryFaxIsCopiedIntoTheFaxFolder) {
  auto client = StartClient();
  Print("The first fax.\n");
  EXPECT_TRUE(CopiedToFaxFolder("D:\\Default.ovx"));
  Print("The second fax replaces the first one in the fax folder:\nit has two lines.\n");
  EXPECT_TRUE(CopiedToFaxFolder("D:\\Default.ovx"));
  EXPECT_TRUE(ParseOvx(ReadFileBytes(machine_.Host("D:\\Default.ovx"))).valid);

  client->Signal(SIGTERM);  // closes the window as its close box does
  EXPECT_EQ(client->Wait(10), 0);
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\\r\n");
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, ClientRoadTest, ::testing::Values("98", "xp"));

class NtClientTest : public ::testing::Test {
 protected:
  std::unique_ptr<BackgroundProgram> StartClient() { return StartHeadlessClient(machine_); }
  // What the Python peer saw for one message.
  std::string Peer(int code, const std::string& name = "") {
    ProgramResult result =
        RunProgram({"/usr/bin/python3", KF_SOURCE_DIR "/tests/pipe_peer.py",
                    (machine_.Dir() / "pipe" / "DoRizAru").string(), std::to_string(code), name});
    return result.out;
  }
  TempMachine machine_{"xp"};
};

TEST_F(NtClientTest, ASecondClientFailsAndTheFirstGoesOn) {
  auto client = StartClient();
  ProgramResult second =
      RunProgram({ProgramPath("kelvofax"), "--machine", machine_.Dir().string(), "--headless"});
  EXPECT_NE(second.status, 0);
  EXPECT_EQ(second.err, "Unable to create named pipe. Error:231\n");
  EXPECT_EQ(Peer(1, "still served"), "reply 257 3 14 C:\\Default.ovx\n");
}

TEST_F(NtClientTest, APeerNobodyHereWroteSeesTheRepliesAndEvents) {
  auto client = StartClient();
  std::ofstream(machine_.Host("C:\\Default.ovx")) << "a fax";
  EXPECT_EQ(Peer(1, std::string(300, 'n')), "reply 257 3 14 C:\\Default.ovx\n");
  EXPECT_EQ(Peer(0), "closed\n");  // no event, no reply
  EXPECT_FALSE(fs::exists(machine_.Host("D:\\Default.ovx")));
  // The document end: the fax goes to the fax folder, and the answer says it is there.
  EXPECT_EQ(Peer(2), "reply 257 4 0 \n");
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Default.ovx")), "a fax");
  EXPECT_EQ(Peer(9), "closed\n");         // an unknown code ends the monitor
  EXPECT_EQ(Peer(1, "doc"), "silent\n");  // the pipe is served no more
  auto started = std::chrono::steady_clock::now();
  client->Signal(SIGTERM);
  EXPECT_EQ(client->Wait(10), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

}  // namespace
