// The entry of the viewer's module.
#include "viewer/run_viewer.h"
#include "viewer/viewer_module.h"

extern "C" int KfRunViewer(const std::string& win_path, viewer::FollowFile follow) {
  return viewer::RunViewer(win_path, follow);
}
