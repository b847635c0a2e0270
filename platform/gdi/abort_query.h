// The abort query: GDI asks the application's abort procedure whether a print job may go on.
#pragma once

#include "platform/gdi/gdi_types.h"

// The application's abort procedure: true while the job may go on.
using ABORTPROC = BOOL (*)(HDC hdc, int error);

// Registers the abort procedure of a device context (nullptr: none).
void RegisterAbortProc(HDC hdc, ABORTPROC proc);
// Asks the device context's abort procedure; true (go on) when it has none.
BOOL QueryAbort(HDC hdc, int reserved);
