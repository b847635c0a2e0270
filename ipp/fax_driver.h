// The fax printer as PAPPL's printer driver: its capabilities are the fax printer's (204 x 196
// fine and 204 x 98 standard resolution, the device description's papers, portrait and
// landscape, monochrome) and its callbacks print every job on the machine's fax printer.
#pragma once

#include <pappl/pappl.h>

inline constexpr char kFaxDriverName[] = "kelvofax";

// The driver's own format, for which PAPPL looks for a filter first: the printer's own filters
// (ipp/document_job.h) are found before PAPPL's readers of the same formats. No job is of it: a
// document of no known format is refused before it becomes a job.
inline constexpr char kFaxDriverFormat[] = "application/octet-stream";

// PAPPL's driver callback for kFaxDriverName.
bool FaxDriver(pappl_system_t* system, const char* driver_name, const char* device_uri, const char* device_id,
               pappl_pr_driver_data_t* data, ipp_t** attributes, void* cb_data);
