// Handles of files for reading and writing, with overlapped (asynchronous) operations. The
// files here are pipe ends (named_pipe_api.h); the run time's disk files are rtl_file.h.
#pragma once

#include "platform/win/base/win_types.h"
#include "platform/win/kernel/security_api.h"

// The record of one overlapped operation. While it runs, Internal is STATUS_PENDING; when it
// has ended, Internal is its error number (0 for success) and InternalHigh the bytes moved.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;  // reset when an operation starts, signalled when it ends; 0: the file's own
};

constexpr ULONG_PTR STATUS_PENDING = 0x103;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

inline bool HasOverlappedIoCompleted(const OVERLAPPED* overlapped) {
  return overlapped->Internal != STATUS_PENDING;
}

// Opens the client end of a pipe "\\.\pipe\NAME" of the machine (other names: 0 with
// ERROR_CALL_NOT_IMPLEMENTED). ERROR_FILE_NOT_FOUND when no server has the pipe, ERROR_PIPE_BUSY
// while its one instance serves another client. The end starts in byte read mode.
HANDLE CreateFileA(const char* lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   SECURITY_ATTRIBUTES* lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// With an OVERLAPPED on a handle opened with FILE_FLAG_OVERLAPPED the operation runs on its
// own: TRUE when it ended at once, else FALSE with ERROR_IO_PENDING and the record and its
// event tell the end (an operation that fails at once fills the record but signals nothing).
// Otherwise the call returns when the operation has ended; closing the handle on another
// thread ends it with ERROR_OPERATION_ABORTED.
// A read of a message longer than the buffer gives FALSE with ERROR_MORE_DATA in message read
// mode; the rest of the message is what the next read gets.
BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead, DWORD* lpNumberOfBytesRead,
              OVERLAPPED* lpOverlapped);
BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite, DWORD* lpNumberOfBytesWritten,
               OVERLAPPED* lpOverlapped);

// The outcome of an overlapped operation. Still running: with bWait it waits for the
// operation's event, without it FALSE with ERROR_IO_INCOMPLETE.
BOOL GetOverlappedResult(HANDLE hFile, OVERLAPPED* lpOverlapped, DWORD* lpNumberOfBytesTransferred,
                         BOOL bWait);
