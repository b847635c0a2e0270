#include "platform/win/kernel/wait.h"

#include <poll.h>

#include <cerrno>

#include "platform/win/base/deadline.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/synch_api.h"

namespace win {

namespace {

bool IsReady(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1;
}

bool TakeAll(const std::vector<std::shared_ptr<WaitableObject>>& objects) {
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]->TryAcquire()) {
      while (i-- > 0) objects[i]->GiveBack();
      return false;
    }
  }
  return true;
}

// Tries to satisfy the wait once; the index of what was taken, or -1 and what to poll.
long TryOnce(const std::vector<std::shared_ptr<WaitableObject>>& objects, WaitFor mode,
             std::vector<pollfd>* to_poll) {
  to_poll->clear();
  if (mode == WaitFor::kAny) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->TryAcquire()) return static_cast<long>(i);
    }
    for (const auto& object : objects) to_poll->push_back({object->WaitFd(), POLLIN, 0});
    return -1;
  }
  if (TakeAll(objects)) return 0;
  // Waiting for the ones still unsignalled; when there are none, another waiter was quicker
  // between the test and the take, and the next try sees which.
  for (const auto& object : objects) {
    if (!IsReady(object->WaitFd())) to_poll->push_back({object->WaitFd(), POLLIN, 0});
  }
  return -1;
}

}  // namespace

DWORD WaitOnObjects(const std::vector<std::shared_ptr<WaitableObject>>& objects, WaitFor mode,
                    DWORD milliseconds) {
  Deadline deadline(milliseconds);
  std::vector<pollfd> to_poll;
  for (;;) {
    long taken = TryOnce(objects, mode, &to_poll);
    if (taken >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(taken);
    if (deadline.Passed()) return WAIT_TIMEOUT;
    if (to_poll.empty()) continue;
    if (::poll(to_poll.data(), to_poll.size(), deadline.PollTimeout()) < 0 && errno != EINTR) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
}

}  // namespace win
