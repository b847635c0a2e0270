// The fax viewer as a program: its window on the display until it is closed.
#pragma once

#include <string>

#include "viewer/follow_file.h"

namespace viewer {

// Shows the fax at `win_path` (a Windows path); 1 with a one-line error when there is no display.
int RunViewer(const std::string& win_path, FollowFile follow);

}  // namespace viewer
