#include "ipp/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// How long the jobs have to end once cancelled.
constexpr auto kJobsEndWithin = std::chrono::seconds(5);

// The handler tells the stopper through a pipe: all that a handler may do.
int stop_pipe[2] = {-1, -1};
pthread_t run_loop;

void Signalled(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(stop_pipe[1], &byte, 1);
}

// Interrupts the run loop's wait, so that it sees the shutdown at once.
void Wake(int) {}

void Stop(pappl_system_t* system) {
  papplSystemIteratePrinters(
      system, [](pappl_printer_t* printer, void*) { papplPrinterCancelAllJobs(printer); }, nullptr);
  papplSystemShutdown(system);
  pthread_kill(run_loop, SIGUSR1);
  std::this_thread::sleep_for(kJobsEndWithin);
  std::fprintf(stderr, "kelvofax-printer: a job did not end when cancelled; stopping without it\n");
  _exit(0);
}

void TakeSignals() {
  struct sigaction action = {};
  action.sa_handler = Signalled;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// Run by the system's loop once it has set its own handlers.
bool TakeSignalsBack(pappl_system_t*, void*) {
  TakeSignals();
  return false;  // once
}

}  // namespace

void StopOnSignals(pappl_system_t* system) {
  if (pipe2(stop_pipe, O_CLOEXEC) != 0) return;  // PAPPL's handlers stay
  run_loop = pthread_self();
  std::signal(SIGUSR1, Wake);
  std::thread([system] {
    char byte;
    while (read(stop_pipe[0], &byte, 1) < 0) {
    }
    Stop(system);
  }).detach();
  TakeSignals();  // until the system runs
  papplSystemAddTimerCallback(system, 0, 0, TakeSignalsBack, nullptr);
}
