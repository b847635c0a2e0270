// Jobs of PDF, PostScript and plain text, rendered by Ghostscript at the device's page, of PBM
// images, of JPEG and PNG pictures and of PWG and Apple raster: printed page by page as ovxprint
// prints them.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "ipp/job_runs.h"

namespace ipp {

// Registers the filters that print these formats (before the system runs).
void AddDocumentFilters(pappl_system_t* system);
// Registers the filter of PWG and Apple raster as spooled (ipp/raster_file.h): after the printer
// is made, so that PAPPL lists its format not among those clients may send.
void AddSpooledRasterFilter(pappl_system_t* system);
// What prints a job of the format when it is one of these, for the lookahead; else empty.
JobPrint DocumentPrintOf(const std::string& format);

}  // namespace ipp
