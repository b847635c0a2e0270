// A job's media-col checked before PAPPL makes the job: PAPPL copies the members that IPP gives
// as keywords or names (media-source, media-type) as strings without looking at their syntax, and
// a member of another syntax (an integer) is a null it copies from, which kills the process; the
// job would do that again at every start, kept in the queue.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Whether every media-col of the request has keywords or names where IPP has them; false once
// it has refused the request (client-error-attributes-or-values-not-supported).
bool MediaColReadable(pappl_client_t* client);

}  // namespace ipp
