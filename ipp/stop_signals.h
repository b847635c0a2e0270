// SIGTERM and SIGINT end the printer application within seconds, whatever its jobs do: every job
// is cancelled (one that prints aborts its document and leaves no fax), the system shuts down,
// and a job that does not end in time does not hold the process.
#pragma once

#include <pappl/pappl.h>

// Takes the signals over from PAPPL's own handlers once the system runs (PAPPL waits a minute for
// jobs that do not end); called on the thread that runs the system, before it runs.
void StopOnSignals(pappl_system_t* system);
