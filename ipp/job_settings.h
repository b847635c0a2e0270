// What a job asks of the fax printer (media, resolution, orientation), as document settings.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "printing/fax_document.h"
#include "printing/print_input.h"

// The orientation a job asks for is IPP's: landscape turns the content a quarter counter-clockwise
// on the fax page (as the driver turns a landscape page), reverse landscape a quarter clockwise,
// reverse portrait upside down. PDF and PostScript documents carry their own orientation, which
// it does not change.

// The settings of a job's print options for a document of the format: its media as the driver's
// paper, standard resolution for 98 lines an inch, a landscape page for either landscape
// orientation. False with a one-line reason when the media is not one of the fax printer's.
bool SettingsOfJob(const pappl_pr_options_t& options, const char* format, DocumentSettings* settings,
                   std::string* error);

// How a document of the format and charset (empty: UTF-8) is rendered on the device's page: a
// picture scaled as print-scaling says (fitted unless told otherwise) inside the media's margins;
// text and pictures turned upside down for a reversed orientation.
RenderOptions RenderOptionsOfJob(const pappl_pr_options_t& options, const char* format,
                                 const std::string& charset, const PageGeometry& page);

// The charset of a job's text document (its document-charset), empty when it says none.
std::string CharsetOfJob(pappl_job_t* job);
