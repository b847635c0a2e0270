// The driver interface component in this process, on both transports: a peer on another thread
// plays the printing side while the test's main thread runs the application's loop (or not).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/orv_fax_driver_interface.h"
#include "ovx/notification_protocol.h"
#include "platform/vcl/application.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/pipes/named_pipe_api.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"

namespace {

using namespace std::chrono_literals;
using test_support::TempMachine;
using test_support::WaitUntil;

// Runs the application's loop until `done` or ten seconds have passed.
void PumpUntil(const std::atomic<bool>& done) {
  auto pumped = [&] {
    if (done) return true;
    Application->ProcessMessages();
    return false;
  };
  WaitUntil(pumped, 10s, 1ms);
}

// Runs `peer` on a thread of its own while this thread runs the application's loop for it.
void WhilePumping(const std::function<void()>& peer) {
  std::atomic<bool> done = false;
  std::thread thread([&] {
    peer();
    done = true;
  });
  PumpUntil(done);
  thread.join();
}

std::string Caption(HWND window) {
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  return caption;
}

// One exchange of the printing side with a pipe: the reply to a message of `code`, or nothing.
struct PipeReply {
  bool answered = false;
  PipeMessage message{};
};
PipeReply CallPipe(uint8_t code, const std::string& text, DWORD timeout = 5000) {
  PipeMessage request{code, static_cast<uint8_t>(text.size()), {}};
  text.copy(request.text, text.size());
  PipeReply reply;
  DWORD read = 0;
  reply.answered = CallNamedPipeA(kClientPipeName, &request, sizeof request, &reply.message,
                                  sizeof reply.message, &read, timeout) &&
                   read == kPipeMessageSize;
  return reply;
}

TEST(DriverInterfaceWindow, AHandlerThatRaisesIsShownAndTheCaptionStillGetsTheFileName) {
  TempMachine machine("98");
  auto component = std::make_unique<TOrvFaxDriverInterface>(nullptr);
  component->FileName = "D:\\ANSWER.OVX";
  int starts = 0;
  component->OnDocStart = [&](TObject*) {
    ++starts;
    throw Exception("the handler failed");
  };
  HWND window = FindWindowA(kClientWindowClass, kClientIdleCaption);
  ASSERT_NE(window, 0);
  for (int exchange = 0; exchange < 2; ++exchange) {  // the component stays in service
    testing::internal::CaptureStderr();
    WhilePumping([&] {
      SetWindowTextA(window, std::string(300, 'd').c_str());
      SendMessageA(window, kMsgDocumentStart, 0, 0);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the handler failed\n");
    EXPECT_EQ(Caption(window), "D:\\ANSWER.OVX");
    EXPECT_EQ(component->DocumentName(), std::string(255, 'd'));
    SetWindowTextA(window, kClientIdleCaption);
  }
  EXPECT_EQ(starts, 2);
  // Any other message gets the default handling.
  EXPECT_EQ(SendMessageA(window, kMsgPageEnd, 0, 0), 0);
}

TEST(DriverInterfaceWindow, DestroyingTheComponentReleasesADriverWaitingForIt) {
  TempMachine machine("98");
  auto component = std::make_unique<TOrvFaxDriverInterface>(nullptr);
  HWND window = FindWindowA(kClientWindowClass, kClientIdleCaption);
  std::atomic<bool> done = false;
  std::thread driver([&] {
    SendMessageA(window, kMsgDocumentStart, 0, 0);
    done = true;
  });
  std::this_thread::sleep_for(100ms);  // the driver waits in its send
  component.reset();
  PumpUntil(done);  // the send finds the window gone
  EXPECT_TRUE(done);
  driver.join();
  EXPECT_EQ(FindWindowA(kClientWindowClass, nullptr), 0);
}

TEST(DriverInterfacePipe, AnswersEachDocumentStartWithTheFileNameCutTo255) {
  TempMachine machine("xp");
  HANDLE waiting_peer = CreateSemaphoreA(nullptr, 0, 1, kClientSemaphoreName);
  auto component = std::make_unique<TOrvFaxDriverInterface>(nullptr);
  // A peer that made the semaphore before the client started is let go.
  EXPECT_EQ(WaitForSingleObject(waiting_peer, 0), WAIT_OBJECT_0);
  std::string document;
  int ends = 0;
  component->OnDocStart = [&](TObject* sender) {
    document = static_cast<TOrvFaxDriverInterface*>(sender)->DocumentName();
  };
  component->OnDocEnd = [&](TObject*) { ++ends; };
  struct Case {
    std::string file_name;
    std::string answered;
  };
  const Case cases[] = {
      {"C:\\Default.ovx", "C:\\Default.ovx"}, {std::string(300, 'f'), std::string(255, 'f')}, {"", ""}};
  for (const Case& c : cases) {
    component->FileName = c.file_name;
    PipeReply reply;
    WhilePumping([&] { reply = CallPipe(kPipeDocumentStart, "Pipe document"); });
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.message.code, kPipeOutputFile);
    EXPECT_EQ(std::string(reply.message.text, reply.message.length), c.answered);
    EXPECT_EQ(document, "Pipe document");
  }
  WhilePumping([] { CallPipe(kPipeDocumentEnd, "", 500); });  // no reply comes
  EXPECT_EQ(ends, 1);
  CloseHandle(waiting_peer);
}

TEST(DriverInterfacePipe, ASecondComponentCannotServeThePipe) {
  TempMachine machine("xp");
  TOrvFaxDriverInterface first(nullptr);
  try {
    TOrvFaxDriverInterface second(nullptr);
    FAIL() << "a second component was made";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message, "Unable to create named pipe. Error:231");
  }
}

TEST(DriverInterfacePipe, AHandlerThatRaisesEndsTheMonitorAndDestructionStaysPrompt) {
  TempMachine machine("xp");
  auto component = std::make_unique<TOrvFaxDriverInterface>(nullptr);
  component->OnDocStart = [](TObject*) { throw Exception("the handler failed"); };
  PipeReply reply;
  WhilePumping([&] { reply = CallPipe(kPipeDocumentStart, "doc"); });
  EXPECT_FALSE(reply.answered);
  EXPECT_FALSE(CallPipe(kPipeDocumentStart, "doc", 300).answered);  // served no more
  auto started = std::chrono::steady_clock::now();
  component.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(DriverInterfacePipe, DestroyingTheComponentDuringAHandOverReturnsPromptly) {
  TempMachine machine("xp");
  auto component = std::make_unique<TOrvFaxDriverInterface>(nullptr);
  bool called = false;
  component->OnDocStart = [&](TObject*) { called = true; };
  std::thread peer([] { CallPipe(kPipeDocumentStart, "doc", 1000); });
  std::this_thread::sleep_for(200ms);  // the monitor waits for this (main) thread
  auto started = std::chrono::steady_clock::now();
  component.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_FALSE(called);
  peer.join();
}

TEST(DriverInterfaceDesigner, AComponentInsideADesignerMakesNoTransport) {
  for (const char* windows : {"98", "xp"}) {
    TempMachine machine(windows);
    TComponent designer(nullptr);
    designer.SetDesigning(true);
    auto* designed = new TOrvFaxDriverInterface(&designer);
    EXPECT_EQ(designed->FileName.Get(), "C:\\DEFAULT.OVX");
    EXPECT_EQ(FindWindowA(kClientWindowClass, nullptr), 0);
    TOrvFaxDriverInterface serving(nullptr);  // the pipe is free
  }
}

}  // namespace
