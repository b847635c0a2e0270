// The OVX file of a print job: the file header, pages with their headers and line records.
// Every call returns 0 or a negative error; after a failed write, flush or seek the file is
// closed and deleted and every later call returns that same error.
#pragma once

#include <cstdint>

#include "ovx/writer/ovx_output.h"

// A zeroed output record with its two 4096-byte buffers, line width 1728; nullptr without memory.
TOvxOutput* NewOvxOutput();
// Releases the record, its buffers and a file still open (which is deleted).
void FreeOvxOutput(TOvxOutput* output);

// Creates the file named in the output record and writes the provisional header.
int16_t CreateOutput(TOvxOutput* output);
// Writes one line record of the current page, opening the page first when needed.
int16_t WriteLine(TOvxOutput* output, const uint8_t* data, uint16_t length);
// Writes the end-of-page record and rewrites the page header with the page's length. A page
// past kOvxPageLimit abandons the file with -223 (ERROR_FILE_TOO_LARGE).
int16_t EndPage(TOvxOutput* output);
// Completes the file header (station, date, page count) and closes the file.
int16_t FinishOutput(TOvxOutput* output);
