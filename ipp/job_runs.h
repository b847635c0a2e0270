// Each job's document is printed by one run, which the lookahead starts (ipp/job_lookahead.h);
// PAPPL's turn of the job waits for the run's result. Should PAPPL start one job on two threads
// (its start outlasting the wait of ipp/next_job.h), both wait for the one run.
#pragma once

#include <pappl/pappl.h>

#include <functional>
#include <string>

namespace ipp {

// A job and its document as they were when its run started, copied under the printer's lock:
// PAPPL frees the job's file name when the job is cancelled, and its other strings belong to the
// job's attributes, while the run may still be reading them.
struct JobDocument {
  pappl_job_t* job;
  std::string file;
  std::string format;
  std::string charset;  // of a text, empty when the job names none
};

// Prints a job's document; true when the job did not fail.
using JobPrint = std::function<bool(const JobDocument&)>;

// Starts the job's run on a thread of its own, calling `ended` on that thread when it is over;
// false (and nothing done) when the job has a run already.
bool StartRun(JobDocument document, JobPrint print, std::function<void()> ended);
// Whether the job's run has started.
bool HasRun(pappl_job_t* job);
// The result of the job's run, once it has started and ended.
bool AwaitRun(pappl_job_t* job);

}  // namespace ipp
