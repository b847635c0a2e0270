// A job's message (job-state-message), set and read from PAPPL's threads. PAPPL frees a job's
// message when another is set, under a lock of the job's that no caller can take, and its getter
// hands out the pointer: so every message is set here and read here, as a copy, under one lock.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace ipp {

void SetJobMessage(pappl_job_t* job, const std::string& message);
// The job's message; empty when it has none.
std::string JobMessage(pappl_job_t* job);

}  // namespace ipp
