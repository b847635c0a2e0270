// SIGTERM and SIGINT end the printer application within seconds, whatever its jobs do: the job
// that prints gives up (ipp/stopped_jobs.h), the queued jobs are saved in the state file for the
// next run, and a job that does not end in time does not hold the process.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Takes the signals over from PAPPL's own handlers once the system runs (PAPPL waits a minute for
// jobs that do not end); called on the thread that runs the system, before it runs.
void StopOnSignals(pappl_system_t* system);

}  // namespace ipp
