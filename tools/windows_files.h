// The Windows files of a fresh machine that the fax printer's installer reads, runs or copies:
// the ports of the user profile, the command interpreter, on the 9x family the setup files, the
// cabinet extractor and the installation CD's cabinets holding the universal-driver files, and
// beside the program the raster-driver files and the NT printing side. The platform's files are
// small stand-in modules with version records.
#pragma once

#include <filesystem>
#include <string>

namespace tools {

// Writes them into the current machine. `host_programs` is the host folder holding the
// command_com and extract_exe programs. Files already in the program folder stay. False and a
// one-line reason on failure.
bool WriteWindowsFiles(const std::filesystem::path& host_programs, std::string* error);

}  // namespace tools
