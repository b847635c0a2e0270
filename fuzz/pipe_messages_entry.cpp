#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "client/orv_fax_driver_interface.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_machine.h"
#include "ovx/notification_protocol.h"
#include "platform/vcl/application.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/pipes/io_api.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace {

// Longer than a message may be, so that too long ones are tried too.
constexpr size_t kLongestWrite = 2 * kPipeMessageSize;

// The printing side's end of one connection: the input written as one message, then whatever
// comes back read until the client disconnects.
void WriteAsPeer(const uint8_t* data, size_t size) {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
    pipe = CreateFileA(kClientPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (pipe == INVALID_HANDLE_VALUE) WaitNamedPipeA(kClientPipeName, 100);
  }
  if (pipe == INVALID_HANDLE_VALUE) return;
  DWORD mode = PIPE_READMODE_MESSAGE;
  SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
  DWORD done = 0;
  if (WriteFile(pipe, data, static_cast<DWORD>(std::min(size, kLongestWrite)), &done, nullptr)) {
    PipeMessage reply{};
    while (ReadFile(pipe, &reply, sizeof reply, &done, nullptr) || GetLastError() == ERROR_MORE_DATA) {
    }
  }
  CloseHandle(pipe);
}

}  // namespace

void FuzzPipeMessages(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  static bool initialized = (Application->Initialize(TUserInterface::Headless), true);
  (void)initialized;
  static std::unique_ptr<TOrvFaxDriverInterface> client;
  if (!client) {
    client = std::make_unique<TOrvFaxDriverInterface>(nullptr);
    client->OnDocStart = [](TObject*) { client->FileName = client->DocumentName(); };
  }
  // The client's handlers run on this thread, as on the program's main thread.
  std::atomic<bool> done = false;
  std::thread peer([&] {
    WriteAsPeer(data, size);
    done = true;
  });
  while (!done) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  peer.join();
  // An unknown event ends the client's monitor: the next input gets a client anew.
  if (size > 0 && data[0] > kPipeDocumentEnd) client.reset();
}
