// For tests of kernel objects and pipes: a fresh NT machine in a temporary folder, made current,
// and the test binary's peer program (PEER_PROGRAM: kernel_peer_main.cpp for semaphores,
// named_pipe_peer_main.cpp for pipes) as a second process whose output is read line by line.
#pragma once

#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace win {

class TempMachine : public test_support::TempMachine {
 public:
  TempMachine() : test_support::TempMachine("nt4") {}
};

using ChildProcess = test_support::BackgroundProgram;

// The peer program working on the machine.
inline std::vector<std::string> PeerCommand(const TempMachine& machine, std::vector<std::string> args) {
  args.insert(args.begin(), {PEER_PROGRAM, machine.Dir().string()});
  return args;
}

}  // namespace win
