// For tests of kernel objects: a fresh NT machine in a temporary folder, made current, and the
// test peer (kernel_peer_main.cpp) as a second process whose output is read line by line.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_machine.h"

namespace win {

class TempMachine : public test_support::TempMachine {
 public:
  TempMachine() : test_support::TempMachine("nt4") {}
};

using ChildProcess = test_support::BackgroundProgram;

// The test peer working on the machine.
inline std::vector<std::string> PeerCommand(const TempMachine& machine, std::vector<std::string> args) {
  args.insert(args.begin(), {KERNEL_PEER, machine.Dir().string()});
  return args;
}

}  // namespace win
