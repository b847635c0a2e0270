// A job's media-col checked before PAPPL makes the job: PAPPL copies the members that IPP gives
// as keywords or names (media-source, media-type) as strings without looking at their syntax, and
// reads a media-size of a syntax it does not know as a size it then does not find; either is a
// null it reads, which kills the process (and the job would do that again at every start, kept
// in the queue).
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Whether every media-col of the request has keywords or names where IPP has them and a size of
// two integer dimensions; false once it has refused the request
// (client-error-attributes-or-values-not-supported).
bool MediaColReadable(pappl_client_t* client);

}  // namespace ipp
