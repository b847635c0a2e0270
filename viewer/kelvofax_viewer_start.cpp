// The entry of the viewer's module.
#include "viewer/run_viewer.h"
#include "viewer/viewer_module.h"

extern "C" int KfRunViewer(const std::string& winPath, FollowFile follow) {
  return RunViewer(winPath, follow);
}
