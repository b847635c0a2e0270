// A second process for the tests of semaphores: it works on the machine given and tells on
// stdout what it saw, one line per step.
//
//   kernel_peer MACHINE release SEMAPHORE         opens and releases by one
//   kernel_peer MACHINE wait SEMAPHORE            creates it (0 of 1), "ready", waits 20 s
#include <cstdio>
#include <string>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/synch_api.h"

namespace {

int Fail() {
  std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
  return 1;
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
    std::fprintf(stderr, "kernel_peer: %s\n", argc < 4 ? "usage: MACHINE COMMAND NAME" : error.c_str());
    return 2;
  }
  std::string command = argv[2];
  if (command == "release") return Release(argv[3]);
  if (command == "wait") return Wait(argv[3]);
  std::fprintf(stderr, "kernel_peer: unknown command %s\n", command.c_str());
  return 2;
}
