// Which job PAPPL processes next. PAPPL starts the newest pending job, while the fax printer
// prints the jobs oldest first (ipp/job_lookahead.h): so a burst of jobs would show the newest
// "processing" while the older ones print, still "pending", and all would end with the newest.
// This program takes the place of PAPPL's choice (the function is exported, see CMakeLists.txt):
// PAPPL is given only the oldest pending job to start, by holding the newer ones for the moment
// it chooses, and the choice is not made again until the job it started is processing (PAPPL
// would otherwise start one job on two threads).
#pragma once

#include <mutex>

namespace ipp {

// Held while PAPPL chooses: a look at the printer's jobs that must not see the newer ones held
// for that moment takes it before PAPPL's printer lock.
std::mutex& NextJobChoice();

}  // namespace ipp
