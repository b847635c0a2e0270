// Every job of a rendered format runs as soon as its document is there, oldest first, not only
// when PAPPL gives it its turn (PAPPL runs one job at a time): the documents are rendered side by
// side, as many at once as the computer has cores, and each waits in the fax printer's line to
// print, so that a burst of jobs takes little more than its longest one. PAPPL's turn of such a
// job waits for its run's end (AwaitRun).
#pragma once

#include <pappl/pappl.h>

#include <functional>
#include <string>

#include "ipp/job_runs.h"

namespace ipp {

// What prints a job's document, for a format that is rendered ahead; empty for the others.
using JobPrintOf = std::function<JobPrint(const std::string& format)>;

// Watches the printer's jobs from now on; one printer's.
void StartLookahead(pappl_printer_t* printer, JobPrintOf print_of);
// Looks at the jobs now: one was made or changed its state, or PAPPL has given one its turn.
void LookAheadNow();
// Stops watching, and waits for the runs it started (cancelled jobs end theirs at once): once
// the system has stopped running, before it is deleted.
void StopLookahead();

}  // namespace ipp
