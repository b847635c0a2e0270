#include "ipp/stopped_jobs.h"

#include <atomic>
#include <vector>

#include "ipp/job_message.h"

// PAPPL's own: a job it did not run has no other way to end aborted.
extern "C" void _papplJobSetState(pappl_job_t* job, ipp_jstate_t state);

namespace ipp {

namespace {

std::atomic<bool> stops = false;

void NotePrinting(pappl_job_t* job, void* printing) {
  if (papplJobGetState(job) == IPP_JSTATE_PROCESSING)
    static_cast<std::vector<pappl_job_t*>*>(printing)->push_back(job);
}

}  // namespace

void StopPrinting() { stops = true; }

bool PrintingStops() { return stops; }

void AbortInterruptedJobs(pappl_printer_t* printer) {
  std::vector<pappl_job_t*> printing;
  papplPrinterIterateActiveJobs(printer, NotePrinting, &printing, 1, 0);
  for (pappl_job_t* job : printing) {
    // A waiting job's cancel takes it out of the queue with its document; it then ends aborted.
    _papplJobSetState(job, IPP_JSTATE_PENDING);
    papplJobCancel(job);
    _papplJobSetState(job, IPP_JSTATE_ABORTED);
    SetJobMessage(job, kStoppedWhilePrinting);
  }
}

}  // namespace ipp
