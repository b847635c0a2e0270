// Where the client keeps the faxes it receives: the fax folder that its settings file names,
// the last fax printed there as "Default.ovx".
#pragma once

#include <string>

// The Windows path of the fax folder, ending in a backslash, as the main window reads it at
// start ("D:\" when none is set).
std::string FaxFolder();

// The Windows path of the fax folder's "Default.ovx".
std::string FaxFolderDefaultOvx();

// "Default.ovx" in the fax folder as the window shows it (with or without a closing backslash).
std::string DefaultOvxIn(const std::string& fax_folder);
