/*
 * Maps the named pipe calls to PipeServer and PipeEnd, and lets clients wait for a pipe by way of
 * its record. CreateNamedPipeA checks the name and the modes before it builds a server, while
 * ConnectNamedPipe and TransactNamedPipe hand an attempt to Run. WaitNamedPipeA watches the folder
 * of records and sleeps between looks at the one it wants. CallNamedPipeA is put together from the
 * other calls and goes by the last error they leave.
 */
#include "platform/win/pipes/named_pipe_api.h"

#include <poll.h>
#include <sys/inotify.h>

#include "platform/win/base/deadline.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/kernel_names.h"
#include "platform/win/pipes/internal/pipe_record.h"
#include "platform/win/pipes/internal/pipe_server.h"

namespace {

constexpr DWORD kPlatformDefaultTimeout = 50;

std::optional<win::PipeServerSettings> ServerSettings(DWORD open_mode, DWORD pipe_mode, DWORD max_instances,
                                                      DWORD timeout, const SECURITY_ATTRIBUTES* security) {
  DWORD access = open_mode & PIPE_ACCESS_DUPLEX;
  bool message_type = pipe_mode & PIPE_TYPE_MESSAGE;
  bool message_read = pipe_mode & PIPE_READMODE_MESSAGE;
  // Message reads need a message pipe: pipe_mode 6 (type 4 and read mode 2) passes, 2 alone is
  // refused. An open mode with neither direction bit leaves access 0 and is refused too.
  if (access == 0 || (pipe_mode & PIPE_NOWAIT) || (message_read && !message_type) || max_instances != 1) {
    return std::nullopt;
  }
  return win::PipeServerSettings{access,
                                 (open_mode & FILE_FLAG_OVERLAPPED) != 0,
                                 (open_mode & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0,
                                 message_type,
                                 message_read,
                                 timeout == 0 ? kPlatformDefaultTimeout : timeout,
                                 win::HostModeFor(security)};
}

std::shared_ptr<win::PipeServer> ServerOf(HANDLE handle) {
  std::shared_ptr<win::KernelObject> object = win::ObjectOf(handle);
  // A server is also a PipeEnd, so this cast is tried first, and the base class is asked about
  // only to choose the error. A handle with no object fails both casts and gives
  // ERROR_INVALID_HANDLE.
  std::shared_ptr<win::PipeServer> server = std::dynamic_pointer_cast<win::PipeServer>(object);
  if (!server) {
    // The client end of a pipe has no such operation.
    SetLastError(std::dynamic_pointer_cast<win::PipeEnd>(object) ? ERROR_INVALID_FUNCTION
                                                                 : ERROR_INVALID_HANDLE);
  }
  return server;
}

// Takes either end of a pipe, since PipeServer derives from PipeEnd.
std::shared_ptr<win::PipeEnd> EndOf(HANDLE handle) {
  std::shared_ptr<win::PipeEnd> end = win::ObjectAs<win::PipeEnd>(handle);
  if (!end) SetLastError(ERROR_INVALID_HANDLE);
  return end;
}

// What a waiting client sees of the pipe: nothing without a live server.
std::optional<win::PipeFacts> LookAt(const win::PipeName& name) {
  DWORD error = ERROR_SUCCESS;
  std::optional<win::PipeRecord> record = win::PipeRecord::Open(name, false, &error);
  if (!record) return std::nullopt;
  // Shared, so that several clients can look at once, while a server's exclusive guard keeps them
  // from reading a line half written.
  win::ByteLock guard(record->Fd(), win::PipeRecord::kGuardByte, win::LockKind::kShared);
  // A server that died leaves its last facts in the file, perhaps still "listening", so the lock
  // is asked before the text is believed.
  if (!record->HasLiveInstance()) return std::nullopt;
  return record->Read();
}

// Readable when any record of a pipe changes, or a server's record is let go.
win::UniqueFd WatchPipeRecords() {
  std::optional<std::filesystem::path> folder = win::KernelFolder("pipe");
  win::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  // IN_MODIFY reports a server's writes. IN_CLOSE_WRITE comes when a descriptor open for writing
  // is closed, which happens even when a server dies without publishing anything. LookAt opens the
  // record read-only, so a waiting client does not wake itself.
  if (!folder || !watch.Valid() ||
      ::inotify_add_watch(watch.Get(), folder->c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
    return win::UniqueFd();
  }
  return watch;
}

// Events left unread would make the next poll return at once. The watch does not block, so the
// loop ends when the queue is empty. What the events say is not used: they may concern another
// pipe, and the caller looks at its own record again anyway.
void DrainWatch(int fd) {
  alignas(inotify_event) char events[4096];
  while (::read(fd, events, sizeof events) > 0) {
  }
}

}  // namespace

HANDLE CreateNamedPipeA(const char* lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances, DWORD,
                        DWORD, DWORD nDefaultTimeOut, SECURITY_ATTRIBUTES* lpSecurityAttributes) {
  DWORD error = ERROR_SUCCESS;
  std::optional<win::PipeName> name = win::ParsePipeName(lpName, &error);
  if (!name) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  std::optional<win::PipeServerSettings> settings =
      ServerSettings(dwOpenMode, dwPipeMode, nMaxInstances, nDefaultTimeOut, lpSecurityAttributes);
  if (!settings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<win::PipeServer> server = win::PipeServer::Create(*name, *settings, &error);
  if (!server) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return win::NewHandle(std::move(server));
}

BOOL ConnectNamedPipe(HANDLE hNamedPipe, OVERLAPPED* lpOverlapped) {
  std::shared_ptr<win::PipeServer> server = ServerOf(hNamedPipe);
  if (!server) return FALSE;
  // A connect moves no bytes, so there is no count to give back.
  return server->Run(server->ConnectAttempt(), lpOverlapped, nullptr);
}

BOOL DisconnectNamedPipe(HANDLE hNamedPipe) {
  std::shared_ptr<win::PipeServer> server = ServerOf(hNamedPipe);
  if (!server) return FALSE;
  server->Disconnect();
  return TRUE;
}

BOOL WaitNamedPipeA(const char* lpNamedPipeName, DWORD nTimeOut) {
  DWORD error = ERROR_SUCCESS;
  std::optional<win::PipeName> name = win::ParsePipeName(lpNamedPipeName, &error);
  if (!name) {
    SetLastError(error);
    return FALSE;
  }
  // Watching before looking, so that no change between the two is missed.
  win::UniqueFd watch = WatchPipeRecords();
  std::optional<win::PipeFacts> facts = LookAt(*name);
  if (!facts) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The default is put in before the test for an endless wait, so a server whose default is
  // NMPWAIT_WAIT_FOREVER makes this wait endless too. The deadline is fixed here, and later
  // changes of the record do not move it.
  if (nTimeOut == NMPWAIT_USE_DEFAULT_WAIT) nTimeOut = facts->default_timeout;
  win::Deadline deadline(nTimeOut == NMPWAIT_WAIT_FOREVER ? win::Deadline::kNever : nTimeOut);
  for (;;) {
    // Tested before the deadline, so a pipe that listens gives TRUE however short the time-out is.
    if (facts->state == win::PipeState::kListening) return TRUE;
    pollfd entry{watch.Get(), POLLIN, 0};
    // Without a watch nothing could wake the wait, so it ends as if the time were up. An
    // interrupted poll returns -1 and just leads to another look.
    if (!watch.Valid() || deadline.Passed() || ::poll(&entry, 1, deadline.PollTimeout()) == 0) {
      SetLastError(ERROR_SEM_TIMEOUT);
      return FALSE;
    }
    DrainWatch(watch.Get());
    facts = LookAt(*name);
    // The server may go away during the wait, which ends it early instead of using up the time.
    if (!facts) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
  }
}

BOOL TransactNamedPipe(HANDLE hNamedPipe, const void* lpInBuffer, DWORD nInBufferSize, void* lpOutBuffer,
                       DWORD nOutBufferSize, DWORD* lpBytesRead, OVERLAPPED* lpOverlapped) {
  std::shared_ptr<win::PipeEnd> end = EndOf(hNamedPipe);
  if (!end) return FALSE;
  return end->Run(end->TransactAttempt(lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize), lpOverlapped,
                  lpBytesRead);
}

BOOL CallNamedPipeA(const char* lpNamedPipeName, const void* lpInBuffer, DWORD nInBufferSize,
                    void* lpOutBuffer, DWORD nOutBufferSize, DWORD* lpBytesRead, DWORD nTimeOut) {
  auto open = [lpNamedPipeName] {
    return CreateFileA(lpNamedPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, 0);
  };
  HANDLE pipe = open();
  if (pipe == INVALID_HANDLE_VALUE) {
    // Only a busy pipe is worth waiting for; other errors of the first open go to the caller as
    // they are.
    if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeA(lpNamedPipeName, nTimeOut)) {
      return FALSE;
    }
    // The wait reserves nothing: another client may take the instance first, and then this second
    // open fails and its error stands.
    pipe = open();
    if (pipe == INVALID_HANDLE_VALUE) return FALSE;
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  // The mode comes first because a client end starts in byte read mode, where a transaction fails
  // with ERROR_BAD_PIPE. Without an OVERLAPPED the transaction has ended when the call returns, so
  // the handle can be closed right after it.
  BOOL done =
      SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) &&
      TransactNamedPipe(pipe, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, lpBytesRead, nullptr);
  // Kept across CloseHandle, which may set an error of its own, so that the caller still sees,
  // say, ERROR_MORE_DATA for an answer longer than its buffer.
  DWORD error = GetLastError();
  CloseHandle(pipe);
  SetLastError(error);
  return done;
}

BOOL SetNamedPipeHandleState(HANDLE hNamedPipe, DWORD* lpMode, DWORD* lpMaxCollectionCount,
                             DWORD* lpCollectDataTimeout) {
  std::shared_ptr<win::PipeEnd> end = EndOf(hNamedPipe);
  if (!end) return FALSE;
  DWORD error = ERROR_SUCCESS;
  // Everything is checked before the mode is touched, so a refused call changes nothing. A mode of
  // 2 sets message reads and 0 byte reads; a null lpMode with no other settings succeeds and
  // leaves the mode alone.
  if (lpMaxCollectionCount || lpCollectDataTimeout || (lpMode && (*lpMode & PIPE_NOWAIT))) {
    error = ERROR_INVALID_PARAMETER;
  } else if (lpMode) {
    error = end->SetReadMode((*lpMode & PIPE_READMODE_MESSAGE) != 0);
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
