// Jobs of PDF, PostScript and plain text, rendered by Ghostscript at the device's page, and of PBM
// images: printed page by page as ovxprint prints them.
#pragma once

#include <pappl/pappl.h>

// Registers the filters that print these formats (before the system runs).
void AddDocumentFilters(pappl_system_t* system);
