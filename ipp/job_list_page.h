// The web page of the jobs, /jobs, in place of PAPPL's: the printer's status and the jobs the
// reader may see, newest first, each with its state, its message and a link to its own page
// (ipp/job_fax_pages.h). A user sees their own jobs, an administrator every job (and the way to
// cancel them all); an anonymous client is asked to log in, since the names of anonymous jobs
// would be everyone's to read.
#pragma once

#include <pappl/pappl.h>

#include "ipp/job_table.h"

namespace ipp {

inline constexpr char kJobListPage[] = "/jobs";

// The printer's status in paragraphs: the line of the table, and the printer's notice when its
// jobs cannot reach anyone (what a print dialog shows of its state).
void ShowPrinterStatus(pappl_client_t* client, const JobTable& table);
// Serves the page for the system's single printer; before PAPPL adds its own.
void AddJobListPage(pappl_system_t* system);

}  // namespace ipp
