#pragma once

// Whether the viewer watches its file for a new fax under the same name.
enum class FollowFile { No, Yes };
