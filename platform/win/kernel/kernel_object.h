// The process's handle table and the kinds of object it holds. Calls resolve a handle to a
// shared reference, so an object outlives a CloseHandle on another thread for as long as a
// call still works on it.
#pragma once

#include <memory>

#include "platform/win/base/win_types.h"

namespace win {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Called once when the handle is closed, while other threads may still hold the object.
  virtual void Closed() {}
};

// An object a wait can take. Its descriptor polls readable while the object may be signalled;
// TryAcquire decides, taking a count where the object has one.
class WaitableObject : public KernelObject {
 public:
  virtual int WaitFd() const = 0;
  // True when signalled; an auto-reset event or a semaphore gives up one count.
  virtual bool TryAcquire() = 0;
  // Gives back what TryAcquire took, for a wait on several objects that could not take all.
  virtual void GiveBack() = 0;
};

// A new handle for the object: a small multiple of 4, never 0 and never reused.
HANDLE NewHandle(std::shared_ptr<KernelObject> object);

// The object of an open handle, or nullptr.
std::shared_ptr<KernelObject> ObjectOf(HANDLE handle);

template <class T>
std::shared_ptr<T> ObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(ObjectOf(handle));
}

}  // namespace win
