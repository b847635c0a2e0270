#include "ipp/printer_pause.h"

#include <atomic>

namespace ipp {

namespace {

// Asked and not yet taken back: PAPPL keeps moving-to-paused to itself. Its events come with its
// locks held, so the event only notes it.
std::atomic<bool> pause_asked = false;

}  // namespace

void NotePrinterEvent(pappl_event_t event) {
  if (event & PAPPL_EVENT_PRINTER_STOPPED) {
    pause_asked = true;
  } else if (event & PAPPL_EVENT_PRINTER_STATE_CHANGED) {
    pause_asked = false;  // resumed, or stopped for good (the state tells that)
  }
}

bool PausedFor(pappl_job_t* job) {
  if (papplPrinterGetState(papplJobGetPrinter(job)) == IPP_PSTATE_STOPPED) return true;
  return pause_asked && papplJobGetState(job) != IPP_JSTATE_PROCESSING;
}

}  // namespace ipp
