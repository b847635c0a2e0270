// The printer application's home page, open to everyone: the printer's status (and its notice
// when its jobs cannot reach anyone) and its numbers of jobs (no names), with links to the list
// of the reader's jobs and to the administrators' configuration (the header links media and
// defaults). It replaces PAPPL's own, which lists every job by name and owner and offers a form
// to hold new jobs to anyone who reads it.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Serves the page at "/" for the system's single printer; before PAPPL adds its own.
void AddPrinterHomePage(pappl_system_t* system);

}  // namespace ipp
