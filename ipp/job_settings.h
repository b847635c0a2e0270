// What a job asks of the fax printer (media, resolution, orientation), as document settings.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "printing/fax_document.h"

// The settings of a job's print options: its media as the driver's paper, standard resolution
// for 98 lines an inch, landscape for either landscape orientation. False with a one-line reason
// when the media is not one of the fax printer's.
bool SettingsOfJob(const pappl_pr_options_t& options, DocumentSettings* settings, std::string* error);
