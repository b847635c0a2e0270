/*
 * Carries the file calls over to the IoFile objects behind the handles. CreateFileA opens pipe
 * names only, through PipeEnd::Connect. ReadFile and WriteFile build an attempt and hand it to
 * Run, which serves plain and overlapped calls alike. GetOverlappedResult later takes the outcome
 * of an overlapped call from its OVERLAPPED.
 */
#include "platform/win/pipes/io_api.h"

#include <atomic>

#include "platform/win/base/deadline.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/wait.h"
#include "platform/win/pipes/internal/io_engine.h"
#include "platform/win/pipes/internal/pipe_end.h"
#include "platform/win/pipes/internal/pipe_name.h"

namespace {

// The returned pointer keeps the object alive for the whole call, even when another thread closes
// the handle meanwhile.
std::shared_ptr<win::IoFile> FileOf(HANDLE handle) {
  std::shared_ptr<win::IoFile> file = win::ObjectAs<win::IoFile>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace

HANDLE CreateFileA(const char* lpFileName, DWORD dwDesiredAccess, DWORD, SECURITY_ATTRIBUTES*, DWORD,
                   DWORD dwFlagsAndAttributes, HANDLE) {
  // A pipe of another machine passes this test and gets its ERROR_BAD_NETPATH from ParsePipeName
  // below.
  if (!win::LooksLikePipeName(lpFileName)) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_SUCCESS;
  std::optional<win::PipeName> name = win::ParsePipeName(lpFileName, &error);
  std::shared_ptr<win::PipeEnd> end =
      name ? win::PipeEnd::Connect(*name, dwDesiredAccess, (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0,
                                   &error)
           : nullptr;
  if (!end) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return win::NewHandle(std::move(end));
}

BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead, DWORD* lpNumberOfBytesRead,
              OVERLAPPED* lpOverlapped) {
  std::shared_ptr<win::IoFile> file = FileOf(hFile);
  if (!file) return FALSE;
  return file->Run(file->ReadAttempt(lpBuffer, nNumberOfBytesToRead), lpOverlapped, lpNumberOfBytesRead);
}

BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite, DWORD* lpNumberOfBytesWritten,
               OVERLAPPED* lpOverlapped) {
  std::shared_ptr<win::IoFile> file = FileOf(hFile);
  if (!file) return FALSE;
  return file->Run(file->WriteAttempt(lpBuffer, nNumberOfBytesToWrite), lpOverlapped, lpNumberOfBytesWritten);
}

BOOL GetOverlappedResult(HANDLE hFile, OVERLAPPED* lpOverlapped, DWORD* lpNumberOfBytesTransferred,
                         BOOL bWait) {
  std::shared_ptr<win::IoFile> file = FileOf(hFile);
  if (!file) return FALSE;
  // The acquire order keeps the later read of InternalHigh from moving ahead of this one.
  auto status = [lpOverlapped] {
    return std::atomic_ref<ULONG_PTR>(lpOverlapped->Internal).load(std::memory_order_acquire);
  };
  if (status() == STATUS_PENDING && bWait) {
    std::shared_ptr<win::SyncObject> event = file->EventFor(lpOverlapped);
    if (!event) return FALSE;
    if (win::WaitOnObjects({event}, win::WaitFor::kAny, win::Deadline::kNever) != 0) return FALSE;
  }
  // Read afresh, since the operation may have ended during the wait or since the first look.
  ULONG_PTR error = status();
  if (error == STATUS_PENDING) {
    SetLastError(ERROR_IO_INCOMPLETE);
    return FALSE;
  }
  // Filled in before the error is looked at, so a read that ended with ERROR_MORE_DATA still tells
  // how many bytes it got.
  if (lpNumberOfBytesTransferred) {
    *lpNumberOfBytesTransferred = static_cast<DWORD>(lpOverlapped->InternalHigh);
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(error));
    return FALSE;
  }
  return TRUE;
}
