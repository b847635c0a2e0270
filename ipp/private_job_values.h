// The values of a job kept from everyone but its owner and the administrators: its name, its
// owner and its state message (which may name the document); and whose subscriptions there are.
#pragma once

#include <cups/ipp.h>

namespace ipp {

// Takes the private values out of what a Get-Job-Attributes request asks for; a request for
// all of a job's attributes asks for each of the others by name.
void HidePrivateJobValues(ipp_t* request);
// Makes a Get-Jobs request ask for the requester's own jobs only (my-jobs), whose values are
// all theirs to see: a list answers each job's name and owner.
void ListOwnJobsOnly(ipp_t* request);
// Makes a Get-Subscriptions request ask for the requester's own subscriptions only, each of
// which answers its owner's name.
void ListOwnSubscriptionsOnly(ipp_t* request);

}  // namespace ipp
