// The GUI backend on FLTK: real windows of the forms' layouts, file and folder choosers,
// message boxes, and a loop that waits in FLTK while it watches the platform's message queue
// and the main thread's wake-up.
#pragma once

#include <memory>

#include "platform/vcl/backend.h"

// The backend on the display of $DISPLAY; nullptr when there is no display to open.
std::unique_ptr<TBackend> MakeFltkBackend();
