// The printer application's state file (its settings, defaults, job history and next job number,
// and with each waiting job the name of its document), kept so that neither a restart nor a
// killed run loses a job or gives a job's number again. PAPPL writes the file over in place and
// saves only when its loop comes round; here every save goes to a file beside it, readable by
// this user alone, which then replaces it (a save cut short leaves the one before whole), jobs
// that change are saved within moments by a thread of its own (changes that come together share
// a save), and a job whose document has arrived is
// saved before its client hears that it was taken (jobs that arrive together share that too).
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace ipp {

// Saves the state of the system and its one printer into the file from now on (PAPPL's save
// callback too); once, after the state was loaded, before the system runs.
void KeepState(pappl_system_t* system, pappl_printer_t* printer, const std::string& state_file);
// A job was made, held, released, started, cancelled or ended: its state is saved soon.
void JobChanged();
// Saves the state now if a job changed since the last save; false when it cannot be written.
bool SaveJobChanges();
// No more saves on changes: once the system has stopped running, before it is deleted.
void StopKeepingState();

}  // namespace ipp
