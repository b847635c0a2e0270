// A second process for the tests of pipes: it works on the machine given and tells on stdout
// what it saw, one line per step.
//
//   named_pipe_peer MACHINE transact PIPE CODE TEXT   one 257-byte message, and the answer
//   named_pipe_peer MACHINE serve PIPE                creates the pipe: "ok" then waits, or "error N"
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace {

constexpr DWORD kMessageSize = 257;

int Fail() {
  std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
  return 1;
}

int Transact(const std::string& pipe_name, int code, const std::string& text) {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  while (pipe == INVALID_HANDLE_VALUE) {
    pipe = CreateFileA(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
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
  HANDLE pipe =
      CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                       kMessageSize, kMessageSize, 5000, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return Fail();
  std::printf("ok\n");
  std::fflush(stdout);
  ::pause();  // until killed
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc < 4 || !win::OpenMachine(argv[1], &error)) {
    std::fprintf(stderr, "named_pipe_peer: %s\n",
                 argc < 4 ? "usage: MACHINE COMMAND PIPE ..." : error.c_str());
    return 2;
  }
  std::string command = argv[2];
  if (command == "transact" && argc == 6) return Transact(argv[3], std::atoi(argv[4]), argv[5]);
  if (command == "serve") return Serve(argv[3]);
  std::fprintf(stderr, "named_pipe_peer: unknown command %s\n", command.c_str());
  return 2;
}
