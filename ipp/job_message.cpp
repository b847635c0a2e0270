#include "ipp/job_message.h"

#include <mutex>

namespace ipp {

namespace {

std::mutex& MessagesLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void SetJobMessage(pappl_job_t* job, const std::string& message) {
  std::lock_guard<std::mutex> lock(MessagesLock());
  papplJobSetMessage(job, "%s", message.c_str());
}

std::string JobMessage(pappl_job_t* job) {
  std::lock_guard<std::mutex> lock(MessagesLock());
  const char* message = papplJobGetMessage(job);
  return message ? message : "";
}

}  // namespace ipp
