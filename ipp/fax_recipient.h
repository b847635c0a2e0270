// A job that names a recipient's number (the job attribute fax-number, `lp -o fax-number=NUMBER`
// through CUPS) is sent on through the fax server once its fax was written and handed over, by
// `kelvofax send`, the program beside this one, on the same machine and settings.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace ipp {

inline constexpr const char* kFaxNumberAttribute = "fax-number";

// Makes the attribute known to PAPPL and advertised by the printer (job-creation-attributes-
// supported, fax-number-supported, fax-number-default), so that print dialogs and CUPS offer it.
void AdvertiseFaxNumber(pappl_pr_driver_data_t* data, ipp_t** driver_attrs);

// The job's recipient number; empty when it names none.
std::string FaxNumberOf(pappl_job_t* job);

// Sends the fax `ovx` (a Windows path of the current machine) to `number`: the server's job id,
// or empty with the one-line reason (the server's own, when it refused) in `reason`.
std::string SendThroughFaxServer(const std::string& ovx, const std::string& number, std::string* reason);

}  // namespace ipp
