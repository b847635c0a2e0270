// The two replaceable routines the driver core calls around a document: one names the OVX file
// at the start, the other hands the finished file over (or deletes a failed one) at the end.
#pragma once

#include "driver/fax_job.h"

// Allocates the document names, fills them and the output record's file name; false on failure.
using StartDocHookProc = bool (*)(TDocNames** names, const char* document_name, char* file_name);
// Hands over or deletes the file and releases the names; false when the document cannot end.
using EndDocHookProc = bool (*)(TDocNames** names, bool success);

struct DocHooks {
  StartDocHookProc startDoc = nullptr;
  EndDocHookProc endDoc = nullptr;
};

// The hooks the driver core calls; installed at library start.
DocHooks& InstalledDocHooks();
