// Whether a job may take the fax printer while the printer is paused. PAPPL's Pause-Printer stops
// an idle printer at once; one that processes a job stays "processing" (moving-to-paused) until
// that job ends, while the jobs rendered ahead would print on. From the pause to Resume-Printer
// only the job PAPPL processes prints, as PAPPL's own jobs do.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Notes one of PAPPL's events: a pause, or another change of the printer's state (a resume, a
// job's end that stops the printer).
void NotePrinterEvent(pappl_event_t event);
// Whether the printer, paused or moving to paused, keeps the job from printing.
bool PausedFor(pappl_job_t* job);

}  // namespace ipp
