// Whether a thread of some host process still runs: what makes a window or a queue alive.
#pragma once

#include <cstdint>

namespace win {

// A thread as the host knows it; the start time tells it from a later thread of the same number.
struct HostThread {
  int pid = 0;
  int tid = 0;
  uint64_t start_time = 0;  // clock ticks after the host's boot
};

// The calling thread.
HostThread CurrentHostThread();

// True while that very thread runs (not ended, not a zombie of a dead process).
bool HostThreadLives(const HostThread& thread);

}  // namespace win
