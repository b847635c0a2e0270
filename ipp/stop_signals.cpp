#include "ipp/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "ipp/kept_state.h"
#include "ipp/stopped_jobs.h"

namespace ipp {

namespace {

// How long the printing job has to end once it gives up.
constexpr auto kJobsEndWithin = std::chrono::seconds(5);
constexpr auto kJobsLook = std::chrono::milliseconds(50);
constexpr auto kSaveWithin = std::chrono::seconds(1);

// The handler tells the stopper through a pipe: all that a handler may do.
int stop_pipe[2] = {-1, -1};

void Signalled(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(stop_pipe[1], &byte, 1);
}

void NotePrinting(pappl_job_t* job, void* printing) {
  if (papplJobGetState(job) == IPP_JSTATE_PROCESSING) *static_cast<bool*>(printing) = true;
}

bool Printing(pappl_system_t* system) {
  bool printing = false;
  papplSystemIteratePrinters(
      system,
      [](pappl_printer_t* printer, void* printing) {
        papplPrinterIterateActiveJobs(printer, NotePrinting, printing, 1, 0);
      },
      &printing);
  return printing;
}

// Ends the process once the printing job has ended (or the time is up) and the queue is saved;
// PAPPL's own shutdown would wait for the queued jobs to print.
void Stop(pappl_system_t* system) {
  // Whatever PAPPL's locks do meanwhile, the process ends.
  std::thread([] {
    std::this_thread::sleep_for(kJobsEndWithin + kSaveWithin);
    std::fprintf(stderr, "kelvofax-printer: stopping took too long; stopped without saving\n");
    _exit(0);
  }).detach();
  // No job starts from now on; the one printing gives up.
  papplSystemIteratePrinters(
      system, [](pappl_printer_t* printer, void*) { papplPrinterPause(printer); }, nullptr);
  StopPrinting();
  const auto deadline = std::chrono::steady_clock::now() + kJobsEndWithin;
  while (Printing(system) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kJobsLook);
  if (Printing(system))
    std::fprintf(stderr,
                 "kelvofax-printer: a job did not end when stopped; it ends aborted at the next start\n");
  if (!SaveJobChanges()) std::fprintf(stderr, "kelvofax-printer: cannot save the state file\n");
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
  std::thread([system] {
    char byte;
    while (read(stop_pipe[0], &byte, 1) < 0) {
    }
    Stop(system);
  }).detach();
  TakeSignals();  // until the system runs
  papplSystemAddTimerCallback(system, 0, 0, TakeSignalsBack, nullptr);
}

}  // namespace ipp
