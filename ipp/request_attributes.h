// A request's attribute replaced by the printer application: PAPPL reads the first attribute of
// a name, so a value of ours takes the place of every one of that name the client sent, or a
// client naming it twice would have the second read in place of ours.
#pragma once

#include <cups/ipp.h>

namespace ipp {

// Removes every attribute of the name from the request, in any group.
void RemoveAttributes(ipp_t* request, const char* name);

}  // namespace ipp
