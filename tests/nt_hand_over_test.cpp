// ovxprint on an NT machine hands the fax over through the client's pipe: a server in this
// process plays the client.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ovx/notification_protocol.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/pipes/io_api.h"
#include "platform/win/pipes/named_pipe_api.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

void WriteReply(HANDLE pipe, PipeEvent code, const std::string& text) {
  PipeMessage reply{code, static_cast<uint8_t>(text.size()), {}};
  text.copy(reply.text, text.size());
  DWORD written = 0;
  WriteFile(pipe, &reply, sizeof reply, &written, nullptr);
}

// What the client answers a document end with; kPipeNoEvent: nothing, as a client that ended
// while it copied the fax.
struct FaxTaken {
  PipeEvent code = kPipeFaxTaken;
  std::string text;  // empty: the fax reached the fax folder
};

// Serves `connections` connections as the client does, answering a document start with `answer`.
std::vector<std::string> Serve(HANDLE pipe, int connections, const std::string& answer,
                               const FaxTaken& taken = {}) {
  std::vector<std::string> events;
  for (int i = 0; i < connections; ++i) {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) break;
    PipeMessage request{};
    DWORD read = 0;
    if (ReadFile(pipe, &request, sizeof request, &read, nullptr) && read > 0) {
      events.push_back(std::to_string(request.code) + " " + std::string(request.text, request.length));
      if (request.code == kPipeDocumentStart) WriteReply(pipe, kPipeOutputFile, answer);
      if (request.code == kPipeDocumentEnd && taken.code != kPipeNoEvent)
        WriteReply(pipe, taken.code, taken.text);
    }
    DisconnectNamedPipe(pipe);
  }
  return events;
}

class NtHandOverTest : public ::testing::Test {
 protected:
  NtHandOverTest() {
    PlaceFaxDriver(machine_);
    std::ofstream(machine_.Dir() / "page.pbm") << "P1\n8 2\n11110000\n00001111\n";
  }
  // ovxprint served by a client that answers the document end so.
  ProgramResult PrintServed(const FaxTaken& taken) {
    HANDLE pipe =
        CreateNamedPipeA(kClientPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                         kPipeMessageSize, kPipeMessageSize, 5000, nullptr);
    EXPECT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread server([&] { Serve(pipe, 2, "C:\\Default.ovx", taken); });
    ProgramResult result = Print();
    server.join();
    CloseHandle(pipe);
    return result;
  }
  ProgramResult Print() {
    return RunProgram({ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), "--title",
                       "NT document", (machine_.Dir() / "page.pbm").string()});
  }
  TempMachine machine_{"xp"};
};

TEST_F(NtHandOverTest, TheClientNamesTheFileThroughThePipe) {
  // Created before ovxprint starts, so that the pipe is already there when the print looks for a
  // client.
  HANDLE pipe =
      CreateNamedPipeA(kClientPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                       kPipeMessageSize, kPipeMessageSize, 5000, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::vector<std::string> events;
  std::thread server([&] { events = Serve(pipe, 2, "D:\\From NT.ovx"); });
  ProgramResult result = Print();
  // The join must come before events is read: the server thread assigns it when Serve returns, and
  // no lock guards it.
  server.join();
  CloseHandle(pipe);
  ASSERT_EQ(result.status, 0) << result.err;
  // One entry per connection: first the title given to ovxprint, then a message without text.
  EXPECT_EQ(events, (std::vector<std::string>{"1 NT document", "2 "}));
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\DEFAULT.OVX")));
  EXPECT_EQ(ParseOvx(ReadFileBytes(machine_.Host("D:\\From NT.ovx"))).pageCount, 1);
}

// The document end is the client's to answer once the fax is where it keeps faxes: a client
// that ends before (killed while it copies the fax) has not taken it, and the next print would
// replace it.
TEST_F(NtHandOverTest, OnlyAClientThatSaysItHasTheFaxTookIt) {
  EXPECT_EQ(PrintServed({}).status, 0);
  EXPECT_TRUE(NoClientReceived(PrintServed({kPipeNoEvent, ""})));
  EXPECT_TRUE(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).valid);
  EXPECT_TRUE(NoClientReceived(PrintServed({kPipeOutputFile, ""})));  // no answer to a document end

  ProgramResult not_saved = PrintServed({kPipeFaxTaken, "112 C:\\Unsaved7.ovx"});
  EXPECT_EQ(not_saved.status, 1);
  EXPECT_EQ(
      not_saved.err,
      "ovxprint: the fax did not reach the fax folder: There is not enough space on the disk. The client "
      "keeps it in C:\\Unsaved7.ovx.\n");
}

TEST_F(NtHandOverTest, WithoutAClientTheFaxStaysUnderItsOwnName) {
  EXPECT_TRUE(NoClientReceived(Print()));
  EXPECT_TRUE(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).valid);
}

}  // namespace
