// Events, semaphores and waits. A name (not null, not empty) makes an object of the machine,
// shared by every process of the machine and by no other machine; names match exactly.
#pragma once

#include "platform/win/base/win_types.h"
#include "platform/win/kernel/security_api.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

// A new event, or the existing one of that name (its own kind and state kept, last error
// ERROR_ALREADY_EXISTS). 0 on failure.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    const char* lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// A new semaphore, or the existing one of that name (its own count and maximum kept, last
// error ERROR_ALREADY_EXISTS). The maximum may be 1 to 1048576. 0 on failure.
HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES* lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                        const char* lpName);
// The existing semaphore of that name, or 0 with ERROR_FILE_NOT_FOUND. The access asked for
// is not kept per handle: every handle may wait and release.
HANDLE OpenSemaphoreA(DWORD dwDesiredAccess, BOOL bInheritHandle, const char* lpName);
// Raises the count; FALSE with ERROR_TOO_MANY_POSTS (and no change) past the maximum.
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LONG* lpPreviousCount);

// WAIT_OBJECT_0 + the index of the first signalled object (all of them with bWaitAll),
// WAIT_TIMEOUT, or WAIT_FAILED with the last error set. A wait takes one count of each
// semaphore and auto-reset event it returns for. With bWaitAll the counts are taken one after
// the other and given back when one of them cannot be had, so another waiter may find a count
// gone for that moment.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);
