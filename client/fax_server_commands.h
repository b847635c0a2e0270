// The fax server commands of kelvofax: send a fax, list and cancel jobs, fetch received faxes.
// Each prints one line "kelvofax: reason" on stderr and returns 1 when it fails, 0 when done.
#pragma once

#include <chrono>
#include <string>

#include "cli/progress_line.h"
#include "client/fax_server_settings.h"

enum class WaitForJob { No, Yes };

// Sends the fax at `ovx` (a Windows path; `shown` is how the user named it) to `number`:
// prints the job's id; with WaitForJob::Yes follows the job to its end (progress on a
// terminal) and fails with the server's reason when the job fails.
int RunSend(const std::string& ovx, const std::string& shown, const std::string& number,
            const FaxServerOptions& options, WaitForJob wait, cli::Verbosity verbosity);
// Lists the user's jobs, one a line: id, state, number, pages sent of all, the server's status.
int RunJobs(const FaxServerOptions& options);
// Stops job `job` (a waiting or running one), or removes it from the list once it ended.
int RunCancel(const std::string& job, const FaxServerOptions& options);
// Fetches the faxes the server received since the last time into the fax folder, each as an
// OVX file of its own name, printing each file written.
int RunReceive(const FaxServerOptions& options);
