#pragma once

namespace viewer {

// Whether the viewer watches its file for a new fax under the same name.
enum class FollowFile { No, Yes };

}  // namespace viewer
