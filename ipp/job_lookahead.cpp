#include "ipp/job_lookahead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ipp/job_settings.h"
#include "ipp/next_job.h"

namespace ipp {

namespace {

// How often the jobs are looked at while a document is on its way (PAPPL tells of none that
// arrived).
constexpr auto kArrivingLook = std::chrono::milliseconds(20);

struct Lookahead {
  Lookahead(pappl_printer_t* printer, JobPrintOf print_of)
      : printer(printer),
        print_of(std::move(print_of)),
        most_runs(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}

  pappl_printer_t* printer;
  JobPrintOf print_of;
  int most_runs;
  std::mutex mutex;
  std::condition_variable wake;  // also told when a run ends
  bool woken = false;
  bool stopping = false;
  int runs = 0;  // started here and not ended
  std::thread watcher;
};

void Wake(Lookahead* lookahead) {
  {
    std::lock_guard<std::mutex> lock(lookahead->mutex);
    lookahead->woken = true;
  }
  lookahead->wake.notify_one();
}

bool Stopping(Lookahead* lookahead) {
  std::lock_guard<std::mutex> lock(lookahead->mutex);
  return lookahead->stopping;
}

Lookahead* the_lookahead = nullptr;

struct Seen {
  std::vector<JobDocument> ready;  // pending or given their turn, with their document
  bool arriving = false;           // a job whose document is still coming
};

// Called with the printer's lock held, so the job's strings are copied while they are whole.
void Look(pappl_job_t* job, void* data) {
  Seen* seen = static_cast<Seen*>(data);
  const ipp_jstate_t state = papplJobGetState(job);
  const char* file = papplJobGetFilename(job);
  const char* format = papplJobGetFormat(job);
  if ((state == IPP_JSTATE_PENDING || state == IPP_JSTATE_PROCESSING) && file && format)
    seen->ready.push_back({job, file, format, CharsetOfJob(job)});
  if (state == IPP_JSTATE_HELD && !file) seen->arriving = true;
}

// Starts the runs of the ready jobs, oldest first, as far as there is room.
void StartReady(Lookahead* lookahead, std::vector<JobDocument> ready) {
  std::sort(ready.begin(), ready.end(), [](const JobDocument& a, const JobDocument& b) {
    return papplJobGetID(a.job) < papplJobGetID(b.job);
  });
  for (JobDocument& document : ready) {
    JobPrint print = lookahead->print_of(document.format);
    if (!print) continue;
    {
      std::lock_guard<std::mutex> lock(lookahead->mutex);
      if (lookahead->stopping || lookahead->runs >= lookahead->most_runs) return;
      ++lookahead->runs;
    }
    const bool started = StartRun(std::move(document), std::move(print), [lookahead] {
      {
        std::lock_guard<std::mutex> lock(lookahead->mutex);
        --lookahead->runs;
      }
      lookahead->wake.notify_all();
      Wake(lookahead);
    });
    if (!started) {
      std::lock_guard<std::mutex> lock(lookahead->mutex);
      --lookahead->runs;
    }
  }
}

void Watch(Lookahead* lookahead) {
  while (!Stopping(lookahead)) {
    Seen seen;
    {
      // Not while PAPPL chooses its next job: the newer ones are held for that moment.
      std::lock_guard<std::mutex> choice(NextJobChoice());
      papplPrinterIterateActiveJobs(lookahead->printer, Look, &seen, 1, 0);
    }
    StartReady(lookahead, std::move(seen.ready));  // a run that ends wakes the next look
    std::unique_lock<std::mutex> lock(lookahead->mutex);
    const auto woken = [&] { return lookahead->woken || lookahead->stopping; };
    if (seen.arriving) {
      lookahead->wake.wait_for(lock, kArrivingLook, woken);
    } else {
      lookahead->wake.wait(lock, woken);
    }
    lookahead->woken = false;
  }
}

}  // namespace

void StartLookahead(pappl_printer_t* printer, JobPrintOf print_of) {
  // For the whole process: PAPPL's job events may come until its end.
  auto* lookahead = new Lookahead(printer, std::move(print_of));
  lookahead->watcher = std::thread(Watch, lookahead);
  the_lookahead = lookahead;
}

void StopLookahead() {
  Lookahead* lookahead = the_lookahead;
  {
    std::lock_guard<std::mutex> lock(lookahead->mutex);
    lookahead->stopping = true;
  }
  lookahead->wake.notify_all();
  lookahead->watcher.join();
  std::unique_lock<std::mutex> lock(lookahead->mutex);
  lookahead->wake.wait(lock, [&] { return lookahead->runs == 0; });
}

void LookAheadNow() { Wake(the_lookahead); }

}  // namespace ipp
