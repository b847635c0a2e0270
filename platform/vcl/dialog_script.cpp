/*
 * Keeps one process-wide queue of scripted dialog answers behind a mutex, so that pushing and
 * taking may happen on different threads.
 */
#include "platform/vcl/dialog_script.h"

#include <deque>
#include <mutex>

namespace {

std::mutex script_mutex;
// An empty optional is a scripted cancel and takes a place in the queue.
std::deque<std::optional<std::string>> answers;

}  // namespace

void PushDialogAnswer(const std::string& answer) {
  std::lock_guard lock(script_mutex);
  answers.emplace_back(answer);
}

void PushDialogCancel() {
  std::lock_guard lock(script_mutex);
  answers.emplace_back(std::nullopt);
}

void ClearDialogAnswers() {
  std::lock_guard lock(script_mutex);
  answers.clear();
}

std::optional<std::string> TakeDialogAnswer() {
  std::lock_guard lock(script_mutex);
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  return answer;
}
