/*
 * Keeps at most one abort procedure per device context in a mutex-guarded map and calls it on
 * request.
 */
#include "platform/gdi/abort_query.h"

#include <map>
#include <mutex>

namespace {

std::mutex procs_mutex;
std::map<HDC, ABORTPROC> procs;

}  // namespace

void RegisterAbortProc(HDC hdc, ABORTPROC proc) {
  std::lock_guard lock(procs_mutex);
  if (proc) {
    procs[hdc] = proc;
  } else {
    procs.erase(hdc);
  }
}

BOOL QueryAbort(HDC hdc, int reserved) {
  ABORTPROC proc = nullptr;
  {
    // The lock ends before the call, so a procedure may itself register or query without
    // deadlocking.
    std::lock_guard lock(procs_mutex);
    auto found = procs.find(hdc);
    if (found != procs.end()) proc = found->second;
  }
  return proc ? proc(hdc, reserved) : TRUE;
}
