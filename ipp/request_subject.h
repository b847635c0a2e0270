// What an IPP request is about, for the rights: the job it names, or the subscriptions it reads,
// and whose they are.
#pragma once

#include <pappl/pappl.h>

#include <string>
#include <vector>

namespace ipp {

// The owners of what the request is about: its job's (by job-id, or notify-job-id for a new
// subscription to a job), or each subscription's it names; an empty name for a job or
// subscription that does not exist, or when it names none.
std::vector<std::string> OwnersOfSubject(pappl_client_t* client, ipp_t* request);
// The job's owner, empty for none.
std::string JobOwner(pappl_job_t* job);

}  // namespace ipp
