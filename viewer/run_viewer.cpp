#include "viewer/run_viewer.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>

#include "viewer/viewer_window.h"

namespace viewer {

int RunViewer(const std::string& win_path, FollowFile follow) {
  const char* name = std::getenv("DISPLAY");
  Display* display = name && *name ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    std::fprintf(stderr, "kelvofax: the viewer needs a display to open (DISPLAY)\n");
    return 1;
  }
  fl_open_display(display);
  // FLTK's own file chooser, the same on every desktop.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  ViewerWindow window(win_path, follow);
  window.show();
  return Fl::run();
}

}  // namespace viewer
