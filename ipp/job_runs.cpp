#include "ipp/job_runs.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ipp {

namespace {

// Ended runs are kept for the threads that ask late, about as many as the jobs PAPPL keeps.
constexpr size_t kEndedRunsKept = 1000;

struct Run {
  bool ended = false;
  bool result = false;
};

struct Runs {
  std::mutex mutex;
  std::condition_variable changed;             // a run ended
  std::map<int, std::shared_ptr<Run>> by_job;  // by job id, which only grows
};

Runs& TheRuns() {
  static Runs runs;
  return runs;
}

// The job's new run, or nullptr when it has one; the caller holds the mutex.
std::shared_ptr<Run> NewRun(Runs& runs, int job_id) {
  auto [at, made] = runs.by_job.try_emplace(job_id, nullptr);
  if (!made) return nullptr;
  at->second = std::make_shared<Run>();
  while (runs.by_job.size() > kEndedRunsKept && runs.by_job.begin()->second->ended) {
    runs.by_job.erase(runs.by_job.begin());
  }
  return at->second;
}

}  // namespace

bool StartRun(JobDocument document, JobPrint print, std::function<void()> ended) {
  Runs& runs = TheRuns();
  std::shared_ptr<Run> run;
  {
    std::lock_guard<std::mutex> lock(runs.mutex);
    if (!(run = NewRun(runs, papplJobGetID(document.job)))) return false;
  }
  std::thread([&runs, run, document = std::move(document), print = std::move(print),
               ended = std::move(ended)] {
    const bool result = print(document);
    {
      std::lock_guard<std::mutex> lock(runs.mutex);
      run->result = result;
      run->ended = true;
    }
    runs.changed.notify_all();
    ended();
  }).detach();
  return true;
}

bool HasRun(pappl_job_t* job) {
  Runs& runs = TheRuns();
  std::lock_guard<std::mutex> lock(runs.mutex);
  return runs.by_job.count(papplJobGetID(job)) > 0;
}

bool AwaitRun(pappl_job_t* job) {
  Runs& runs = TheRuns();
  std::unique_lock<std::mutex> lock(runs.mutex);
  std::shared_ptr<Run> run;
  runs.changed.wait(lock, [&] {
    const auto found = runs.by_job.find(papplJobGetID(job));
    if (found != runs.by_job.end()) run = found->second;
    return run && run->ended;
  });
  return run->result;
}

}  // namespace ipp
