// Print-Job, Validate-Job and Send-Document as the printer takes them: the document's format made
// one it prints before PAPPL creates the job, or the request refused with
// client-error-document-format-not-supported. A missing format or application/octet-stream is
// told from the document's first bytes, as CUPS does; parameters are dropped from the format, its
// charset kept as the request's document-charset. A raster document whose first page header is
// beyond the bounds (ipp/raster_bounds.h) is refused with client-error-document-unprintable-error.
// Before all that, a job's overrides and media-col are checked (ipp/job_overrides.h,
// ipp/job_media_col.h).
//
// PAPPL checks a job's format against none of its own list and then fails on a job of a format no
// filter takes, ending the process; so this replaces PAPPL's check of a request's document
// attributes, which is called for these operations, and calls PAPPL's own after it.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// The document's format as the printer prints it, in the request; false when the request is
// answered already (refused).
bool MakeDocumentFormatPrintable(pappl_client_t* client);

}  // namespace ipp
