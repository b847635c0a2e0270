// A second process for the tests of pipes and semaphores: it works on the machine given and
// tells on stdout what it saw, one line per step.
//
//   kernel_peer MACHINE transact PIPE CODE TEXT   one 257-byte message, and the answer
//   kernel_peer MACHINE serve PIPE                creates the pipe: "ok" then waits, or "error N"
//   kernel_peer MACHINE release SEMAPHORE         opens and releases by one
//   kernel_peer MACHINE wait SEMAPHORE            creates it (0 of 1), "ready", waits 20 s
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/handle_api.h"
#include "platform/win/last_error.h"
#include "platform/win/machine.h"
#include "platform/win/named_pipe_api.h"
#include "platform/win/synch_api.h"

namespace {

constexpr DWORD kMessageSize = 257;

int Fail() {
  std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
  return 1;
}

int Transact(const std::string& pipe_name, int code, const std::string& text) {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  while (pipe == INVALID_HANDLE_VALUE) {
    pipe = CreateFileA(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       OPEN_EXISTING, 0, 0);
    if (pipe == INVALID_HANDLE_VALUE &&
        (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeA(pipe_name.c_str(), 10000))) {
      return Fail();
    }
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) return Fail();
  BYTE request[kMessageSize] = {};
  request[0] = static_cast<BYTE>(code);
  request[1] = static_cast<BYTE>(text.size());
  std::memcpy(request + 2, text.data(), text.size());
  BYTE reply[kMessageSize + 10] = {};
  DWORD got = 0;
  if (!TransactNamedPipe(pipe, request, kMessageSize, reply, sizeof reply, &got, nullptr)) {
    return Fail();
  }
  std::printf("reply %u %u %.*s\n", static_cast<unsigned>(got), reply[0], reply[1],
              reinterpret_cast<const char*>(reply + 2));
  CloseHandle(pipe);
  return 0;
}

int Serve(const std::string& pipe_name) {
  HANDLE pipe = CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, kMessageSize,
                                 kMessageSize, 5000, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return Fail();
  std::printf("ok\n");
  std::fflush(stdout);
  ::pause();  // until killed
  return 0;
}

int Release(const std::string& name) {
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
  LONG previous = -1;
  if (semaphore == 0 || !ReleaseSemaphore(semaphore, 1, &previous)) return Fail();
  std::printf("released %d\n", previous);
  return 0;
}

int Wait(const std::string& name) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  if (semaphore == 0) return Fail();
  std::printf("ready\n");
  std::fflush(stdout);
  DWORD result = WaitForSingleObject(semaphore, 20000);
  std::printf("%s\n", result == WAIT_OBJECT_0 ? "signalled" : "timeout");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc < 4 || !win::OpenMachine(argv[1], &error)) {
    std::fprintf(stderr, "kernel_peer: %s\n", argc < 4 ? "usage: MACHINE COMMAND NAME ..." : error.c_str());
    return 2;
  }
  std::string command = argv[2];
  if (command == "transact" && argc == 6) return Transact(argv[3], std::atoi(argv[4]), argv[5]);
  if (command == "serve") return Serve(argv[3]);
  if (command == "release") return Release(argv[3]);
  if (command == "wait") return Wait(argv[3]);
  std::fprintf(stderr, "kernel_peer: unknown command %s\n", command.c_str());
  return 2;
}
