// Each job's fax, kept with the job in the machine folder's kelvofax-printer-faxes/ as
// "ID-NAME.ovx" (its id and its name), beside the copy handed over to the client, which the next
// job replaces. A kept fax goes when its job leaves the printer's job history.
#pragma once

#include <pappl/pappl.h>

#include <filesystem>
#include <optional>

namespace ipp {

inline constexpr char kJobFaxFolderName[] = "kelvofax-printer-faxes";

// Keeps the fax the job's document just wrote (the driver's output file); nothing when it wrote
// none. The caller holds the fax printer's turn, so that no other job's fax replaces it meanwhile.
void KeepJobFax(pappl_job_t* job);
// The job's kept fax, if it has one.
std::optional<std::filesystem::path> KeptFaxOf(pappl_job_t* job);
// Removes the kept faxes of the jobs the printer no longer has.
void RemoveFaxesOfForgottenJobs(pappl_printer_t* printer);

}  // namespace ipp
