// Where the client keeps the last fax it received: "Default.ovx" in the fax folder that its
// settings file names.
#pragma once

#include <string>

// The Windows path of the fax folder's "Default.ovx", the folder read from the settings file as
// the main window reads it at start ("D:\" when none is set).
std::string FaxFolderDefaultOvx();

// "Default.ovx" in the fax folder as the window shows it (with or without a closing backslash).
std::string DefaultOvxIn(const std::string& fax_folder);
