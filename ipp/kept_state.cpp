#include "ipp/kept_state.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace ipp {

namespace {

struct Keeper {
  Keeper(pappl_system_t* system, pappl_printer_t* printer, std::string file)
      : system(system), printer(printer), file(std::move(file)) {}

  pappl_system_t* system;
  pappl_printer_t* printer;
  std::string file;
  std::mutex saving;  // one save at a time: they share the file beside
  std::mutex mutex;
  std::condition_variable changed;
  unsigned long changes = 0;  // of jobs, counted as they come
  unsigned long saved = 0;    // the changes that the last save holds
  bool stopping = false;
  std::thread saver;
};

Keeper* the_keeper = nullptr;

constexpr auto kRetryAfter = std::chrono::seconds(1);
constexpr auto kGatherFor = std::chrono::milliseconds(20);

struct SaveCall {
  Keeper* keeper;
  const std::string& file;
  bool called = false;
  bool saved = false;
};

void SaveOnce(pappl_job_t*, void* data) {
  SaveCall* call = static_cast<SaveCall*>(data);
  if (call->called) return;
  call->called = true;
  call->saved = papplSystemSaveState(call->keeper->system, call->file.c_str());
}

// PAPPL's save takes the system's lock and then the printer's, but its abort of a job whose
// document broke off holds the printer's and waits for the system's: either would wait for the
// other for ever. Saved while the printer's lock is held already (PAPPL holds it while it walks
// the printer's jobs), the save finds the locks in the abort's order. Without any job there is
// no abort to meet.
bool SaveHoldingPrinter(Keeper* keeper, const std::string& file) {
  SaveCall call{keeper, file};
  papplPrinterIterateAllJobs(keeper->printer, SaveOnce, &call, 1, 1);
  return call.called ? call.saved : papplSystemSaveState(keeper->system, file.c_str());
}

// Saves the state unless a save begun after the change numbered `change` holds it already, so
// that jobs arriving together share one save.
bool SaveThrough(Keeper* keeper, unsigned long change) {
  std::lock_guard<std::mutex> lock(keeper->saving);
  unsigned long changes;
  {
    std::lock_guard<std::mutex> counting(keeper->mutex);
    if (keeper->saved >= change) return true;
    changes = keeper->changes;
  }
  const std::string beside = keeper->file + ".new";
  // Made for this user alone first: it names every job and its owner. PAPPL's own writing keeps
  // the mode of the file it finds.
  const int made = open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (made < 0) return false;
  close(made);
  if (!SaveHoldingPrinter(keeper, beside) || std::rename(beside.c_str(), keeper->file.c_str()) != 0)
    return false;
  std::lock_guard<std::mutex> counting(keeper->mutex);
  keeper->saved = changes;
  return true;
}

// Counts a change; its number.
unsigned long CountChange(Keeper* keeper) {
  unsigned long change;
  {
    std::lock_guard<std::mutex> lock(keeper->mutex);
    change = ++keeper->changes;
  }
  keeper->changed.notify_one();
  return change;
}

// PAPPL's settings changed.
bool SaveCallback(pappl_system_t*, void* data) {
  auto* keeper = static_cast<Keeper*>(data);
  return SaveThrough(keeper, CountChange(keeper));
}

void SaveChanges(Keeper* keeper) {
  std::unique_lock<std::mutex> lock(keeper->mutex);
  for (;;) {
    keeper->changed.wait(lock, [&] { return keeper->changes != keeper->saved || keeper->stopping; });
    if (keeper->stopping) return;
    // Changes that come together (a burst of jobs) share a save: each save writes every job.
    keeper->changed.wait_for(lock, kGatherFor, [&] { return keeper->stopping; });
    const unsigned long change = keeper->changes;
    lock.unlock();
    const bool saved = SaveThrough(keeper, change);
    lock.lock();
    // A disk that is full is not asked again at once.
    if (!saved) keeper->changed.wait_for(lock, kRetryAfter, [&] { return keeper->stopping; });
  }
}

}  // namespace

void KeepState(pappl_system_t* system, pappl_printer_t* printer, const std::string& state_file) {
  // For the whole process: PAPPL keeps the callback's data.
  the_keeper = new Keeper(system, printer, state_file);
  papplSystemSetSaveCallback(system, SaveCallback, the_keeper);
  the_keeper->saver = std::thread(SaveChanges, the_keeper);
}

void JobChanged() {
  if (the_keeper) CountChange(the_keeper);
}

bool SaveJobChanges() {
  Keeper* keeper = the_keeper;
  if (!keeper) return false;
  unsigned long change;
  {
    std::lock_guard<std::mutex> lock(keeper->mutex);
    change = keeper->changes;
  }
  return SaveThrough(keeper, change);
}

void StopKeepingState() {
  Keeper* keeper = the_keeper;
  if (!keeper) return;
  {
    std::lock_guard<std::mutex> lock(keeper->mutex);
    keeper->stopping = true;
  }
  keeper->changed.notify_one();
  keeper->saver.join();
}

}  // namespace ipp

// PAPPL's function that queues a job whose document has arrived, before the client is answered:
// the job is saved with its document there and then (the program exports it, see CMakeLists.txt).
extern "C" void _papplJobSubmitFile(pappl_job_t* job, const char* filename) {
  using SubmitFile = void (*)(pappl_job_t*, const char*);
  static const SubmitFile pappls = reinterpret_cast<SubmitFile>(dlsym(RTLD_NEXT, "_papplJobSubmitFile"));
  pappls(job, filename);
  ipp::JobChanged();
  ipp::SaveJobChanges();
}
