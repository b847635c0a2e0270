// Each job's web page, /job?ID: its name, state and message, its kept fax to download as OVX
// (/job/fax.ovx?ID) and as PDF (/job/fax.pdf?ID, made by the export's own code), and buttons that
// cancel the job or release a held one. Only the job's owner and the administrators reach them;
// anyone else is asked to log in, or refused.
// (PAPPL finds a page by its whole path, so the job is in the query.)
#pragma once

#include <pappl/pappl.h>

namespace ipp {

inline constexpr char kJobPage[] = "/job";
inline constexpr char kJobOvx[] = "/job/fax.ovx";
inline constexpr char kJobPdf[] = "/job/fax.pdf";

// Serves the pages of the jobs of the system's single printer.
void AddJobFaxPages(pappl_system_t* system);

}  // namespace ipp
