// The printer application's home page, open to everyone: the printer's state (and its notice
// when its jobs cannot reach anyone) and its number of jobs, with links to the pages of the administrators
// (jobs, configuration; the header links media and defaults). It replaces PAPPL's own, which lists every job
// by name and owner and offers a form to hold new jobs to anyone who reads it.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// Serves the page at "/" for the system's single printer; before PAPPL adds its own.
void AddPrinterHomePage(pappl_system_t* system);

}  // namespace ipp
