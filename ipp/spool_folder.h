// The folder PAPPL keeps the jobs' documents in while they wait: one for each run of the printer
// application, in the temporary folder under the process's id. PAPPL makes one of its own when
// given none and never removes it; this one goes at the run's end, and the folders of runs that
// ended without removing theirs (killed) go when the next run starts.
#pragma once

#include <string>

// Removes the folders of this user's ended runs and makes this run's; empty when it cannot.
std::string MakeSpoolFolder();
// Removes this run's folder with what is left in it.
void RemoveSpoolFolder(const std::string& folder);
