// Paths from the command line as the client's commands take them.
#pragma once

#include <string>

// A path from the command line as the dialogs take it, in the ANSI code page: a Windows path
// (with a drive, or from a drive's root) as given; anything else is a host path, relative to the
// directory the command was started in.
std::string CommandLinePath(const std::string& arg);
