// The viewer is a program module of its own (kelvofax_viewer.so, on FLTK and the exports'
// module), so that only `kelvofax view` maps the toolkit.
#pragma once

#include <string>

#include "viewer/follow_file.h"

namespace viewer {

// The module's entry: RunViewer.
using RunViewerEntry = int(const std::string& win_path, FollowFile follow);
inline constexpr char kViewerModuleName[] = "kelvofax_viewer";
inline constexpr char kRunViewerEntryName[] = "KfRunViewer";

}  // namespace viewer
