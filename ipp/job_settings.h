// What a job asks of the fax printer (media, resolution, orientation), as document settings.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "printing/fax_document.h"
#include "printing/print_input.h"

// The settings of a job's print options: its media as the driver's paper, standard resolution
// for 98 lines an inch, landscape for either landscape orientation. False with a one-line reason
// when the media is not one of the fax printer's.
bool SettingsOfJob(const pappl_pr_options_t& options, DocumentSettings* settings, std::string* error);

// How the job's inputs are rendered on the device's page: a picture scaled as print-scaling says
// (fitted unless told otherwise) inside the media's margins, turned for a reversed orientation
// (the page itself is landscape for either landscape orientation).
RenderOptions RenderOptionsOfJob(const pappl_pr_options_t& options, const PageGeometry& page);
