/*
 * Turns the platform's event, semaphore and wait calls into work on SyncObject and WaitableObject.
 * The create calls check and convert their arguments into SyncSettings, and MakeObject then picks
 * a local or a named object and wraps it in a handle. The other calls turn a handle back into a
 * shared pointer first, which keeps the object alive until the call ends, even when another thread
 * closes the handle meanwhile. Failures show in the return value, with the reason in the last
 * error.
 */
#include "platform/win/kernel/synch_api.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/sync_object.h"
#include "platform/win/kernel/wait.h"

namespace {

using win::SyncKind;
using win::SyncObject;
using win::SyncSettings;

// Null and "" both count as no name: creating then makes a local object, while opening is refused.
bool IsNamed(const char* name) { return name != nullptr && *name != '\0'; }

HANDLE MakeObject(const SyncSettings& settings, const char* name) {
  DWORD error = ERROR_SUCCESS;
  bool existed = false;
  std::shared_ptr<SyncObject> object = IsNamed(name)
                                           ? SyncObject::CreateNamed(name, settings, &existed, &error)
                                           : SyncObject::NewLocal(settings, &error);
  if (!object) {
    SetLastError(error);
    return 0;
  }
  HANDLE handle = win::NewHandle(std::move(object));
  // Written on success too: only this number tells the caller a new object from a joined one, so a
  // stale value would mislead.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Accepts both kinds of event and refuses a semaphore. It sets the last error itself, so callers
// only return FALSE.
std::shared_ptr<SyncObject> EventOf(HANDLE handle) {
  std::shared_ptr<SyncObject> object = win::ObjectAs<SyncObject>(handle);
  if (!object || object->Kind() == SyncKind::kSemaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

}  // namespace

HANDLE CreateEventA(SECURITY_ATTRIBUTES* lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    const char* lpName) {
  // Any nonzero BOOL counts as true, so an initial state of 5 still gives a count of 1.
  SyncSettings settings{bManualReset ? SyncKind::kManualEvent : SyncKind::kAutoEvent, bInitialState ? 1u : 0u,
                        1, win::HostModeFor(lpEventAttributes)};
  return MakeObject(settings, lpName);
}

BOOL SetEvent(HANDLE hEvent) {
  std::shared_ptr<SyncObject> event = EventOf(hEvent);
  if (!event) return FALSE;
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  std::shared_ptr<SyncObject> event = EventOf(hEvent);
  if (!event) return FALSE;
  event->Reset();
  return TRUE;
}

HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES* lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                        const char* lpName) {
  // Once these tests pass, the casts to DWORD below cannot change a value: 0 of 1 passes, 2 of 1
  // and -1 of 1 do not.
  if (lMaximumCount <= 0 || static_cast<DWORD>(lMaximumCount) > win::kLargestSemaphoreCount ||
      lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SyncSettings settings{SyncKind::kSemaphore, static_cast<DWORD>(lInitialCount),
                        static_cast<DWORD>(lMaximumCount), win::HostModeFor(lpSemaphoreAttributes)};
  return MakeObject(settings, lpName);
}

HANDLE OpenSemaphoreA(DWORD, BOOL, const char* lpName) {
  if (!IsNamed(lpName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<SyncObject> object = SyncObject::OpenNamed(lpName, SyncKind::kSemaphore, &error);
  if (!object) {
    SetLastError(error);
    return 0;
  }
  return win::NewHandle(std::move(object));
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LONG* lpPreviousCount) {
  std::shared_ptr<SyncObject> semaphore = win::ObjectAs<SyncObject>(hSemaphore);
  if (!semaphore || semaphore->Kind() != SyncKind::kSemaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Must come before the cast, which would turn -1 into 4294967295.
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD previous = 0;
  DWORD error = semaphore->Release(static_cast<DWORD>(lReleaseCount), &previous);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // Written only after success, so a failed release leaves the caller's variable as it was.
  if (lpPreviousCount) *lpPreviousCount = static_cast<LONG>(previous);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<win::WaitableObject>> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    std::shared_ptr<win::WaitableObject> object = win::ObjectAs<win::WaitableObject>(lpHandles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Compares the objects, not the handle numbers. A wait for any one of them may list an object
    // twice.
    if (bWaitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);  // one object twice cannot be taken all at once
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  // The objects stand in the order of lpHandles, so the index in the result fits the caller's
  // list.
  return win::WaitOnObjects(objects, bWaitAll ? win::WaitFor::kAll : win::WaitFor::kAny, dwMilliseconds);
}
