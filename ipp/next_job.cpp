#include "ipp/next_job.h"

#include <dlfcn.h>
#include <pappl/pappl.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// PAPPL's own: the only way to hold a job for a moment without a hold of the user's.
extern "C" void _papplJobSetState(pappl_job_t* job, ipp_jstate_t state);

namespace ipp {

namespace {

// How long a started job may take to become "processing": PAPPL's thread for it takes the
// printer's lock first, which a long request may hold.
constexpr auto kStartWithin = std::chrono::seconds(2);
constexpr auto kStartLook = std::chrono::microseconds(100);

struct Queue {
  int pending = 0;
  bool processing = false;
  pappl_job_t* oldest_pending = nullptr;
  std::vector<pappl_job_t*> held;  // the newer pending ones, held for the choice
};

void LookAt(pappl_job_t* job, void* data) {
  Queue* queue = static_cast<Queue*>(data);
  const ipp_jstate_t state = papplJobGetState(job);
  if (state == IPP_JSTATE_PROCESSING) queue->processing = true;
  if (state == IPP_JSTATE_PENDING) ++queue->pending;
}

// The jobs come newest first. Called with the printer's lock held, so that no job is cancelled,
// started or ended between its look and its hold.
void HoldNewerPending(pappl_job_t* job, void* data) {
  Queue* queue = static_cast<Queue*>(data);
  if (papplJobGetState(job) != IPP_JSTATE_PENDING) return;
  if (queue->oldest_pending) {
    _papplJobSetState(queue->oldest_pending, IPP_JSTATE_HELD);
    queue->held.push_back(queue->oldest_pending);
  }
  queue->oldest_pending = job;
}

// A job held for the choice is pending again, unless it was cancelled or its user held it
// meanwhile.
void ReleaseHeld(pappl_job_t* job, void* data) {
  const Queue* queue = static_cast<const Queue*>(data);
  if (std::find(queue->held.begin(), queue->held.end(), job) == queue->held.end()) return;
  if (papplJobGetState(job) == IPP_JSTATE_HELD &&
      !(papplJobGetReasons(job) & PAPPL_JREASON_JOB_HOLD_UNTIL_SPECIFIED))
    _papplJobSetState(job, IPP_JSTATE_PENDING);
}

// Whether PAPPL's choice will start a job: none is processing, and the printer may print.
bool Starts(pappl_printer_t* printer, const Queue& queue) {
  return queue.pending > 0 && !queue.processing && papplPrinterGetState(printer) != IPP_PSTATE_STOPPED &&
         !papplPrinterIsDeleted(printer) && papplSystemIsRunning(papplPrinterGetSystem(printer));
}

void AwaitStart(pappl_job_t* job) {
  const auto until = std::chrono::steady_clock::now() + kStartWithin;
  while (papplJobGetState(job) == IPP_JSTATE_PENDING && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kStartLook);
}

}  // namespace

std::mutex& NextJobChoice() {
  static std::mutex choice;
  return choice;
}

}  // namespace ipp

extern "C" void _papplPrinterCheckJobs(pappl_printer_t* printer) {
  using CheckJobs = void (*)(pappl_printer_t*);
  static const CheckJobs pappls = reinterpret_cast<CheckJobs>(dlsym(RTLD_NEXT, "_papplPrinterCheckJobs"));
  std::lock_guard<std::mutex> choosing(ipp::NextJobChoice());
  ipp::Queue queue;
  papplPrinterIterateActiveJobs(printer, ipp::LookAt, &queue, 1, 0);
  const bool starts = ipp::Starts(printer, queue);
  if (starts) papplPrinterIterateActiveJobs(printer, ipp::HoldNewerPending, &queue, 1, 0);
  pappls(printer);
  if (!queue.held.empty()) papplPrinterIterateActiveJobs(printer, ipp::ReleaseHeld, &queue, 1, 0);
  if (starts && queue.oldest_pending) ipp::AwaitStart(queue.oldest_pending);
}
