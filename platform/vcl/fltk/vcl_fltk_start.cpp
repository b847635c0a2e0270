// The entry of the GUI backend's module.
#include "platform/vcl/fltk/fltk_backend.h"
#include "platform/vcl/gui_module.h"

extern "C" TBackend* KfMakeGuiBackend() { return MakeFltkBackend().release(); }
