// The folder PAPPL keeps the jobs' documents in while they wait (and, beside each, the job's
// attributes): kelvofax-printer-spool/ in the machine folder, closed to others, so that the jobs
// queued when the printer application stops, or is killed, are there at its next start. It also
// marks the machine as served: one printer application at a time, as they share the state file.
#pragma once

#include <pappl/pappl.h>

#include <filesystem>
#include <string>

#include "platform/win/files/machine.h"

namespace ipp {

inline constexpr char kSpoolFolderName[] = "kelvofax-printer-spool";

// The machine's spool folder.
std::filesystem::path SpoolFolderOf(const win::Machine& machine);
// Makes the spool folder (mode 0700) and holds it for the rest of the process; false and a
// one-line reason when it is another user's or another printer application serves the machine.
bool TakeSpoolFolder(const std::filesystem::path& folder, std::string* error);
// Removes the files of the jobs the printer no longer has waiting (a killed run leaves them).
void RemoveFilesOfEndedJobs(pappl_printer_t* printer, const std::filesystem::path& folder);

}  // namespace ipp
