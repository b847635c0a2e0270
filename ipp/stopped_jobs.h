// What the printer application's end does to its jobs. The queued ones (pending, held) stay for
// the next run. The job printing when it stops (SIGTERM, SIGINT) gives up: it ends aborted with
// kStoppedWhilePrinting and leaves no fax. A job that a killed run was printing ends aborted for
// the same reason as the next run starts, before anything of its document runs again (the
// document may be what killed it). Aborted, not printed again: its fax may have reached the client, or a
// fax server's recipient, before the run ended, and a fax must not go out twice.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

inline constexpr char kStoppedWhilePrinting[] =
    "the printer application stopped while the job printed; print it again";

// From now on every job's document gives up.
void StopPrinting();
// Whether the printer application stops.
bool PrintingStops();
// Ends the jobs the state file left printing aborted; before the system runs.
void AbortInterruptedJobs(pappl_printer_t* printer);

}  // namespace ipp
