// The printer application's domain socket. PAPPL trusts every client of it with everything and
// makes it open to all, so its folder decides who connects: a folder of the user the printer
// application runs as (or root), closed to others, and to its group unless that group is the
// administrators' one.
#pragma once

#include <string>

// Whether the socket may be made at the path; false with a one-line reason when not.
bool SocketFolderIsClosed(const std::string& path, const std::string& admin_group, std::string* error);
