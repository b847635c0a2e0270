/*
 * Serves the named pipe with overlapped calls, so that the owner's stop event can end each wait.
 * Execute connects, reads one message, dispatches it, replies if it was a document start,
 * disconnects and begins again. The pipe, the events and both names belong to the owner, which
 * must have made the pipe and the events before the thread starts.
 */
#include "client/monitor_thread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/orv_fax_driver_interface.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/pipes/named_pipe_api.h"

// Waits here, not in the base class, because Execute uses overlapped_ and the message buffers,
// which are gone once this destructor is done.
TMonitorThread::~TMonitorThread() { WaitFor(TPendingSync::Abandon); }

void TMonitorThread::StartOverlapped() {
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = owner_->io_event_;
  ResetEvent(owner_->io_event_);
}

bool TMonitorThread::WaitForIo() {
  HANDLE events[2] = {owner_->stop_event_, owner_->io_event_};
  // With both events set the lower index is returned, so a stop wins over finished I/O.
  return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

bool TMonitorThread::Dispatch(DWORD bytes_read) {
  switch (request_.code) {
    case kPipeDocumentStart: {
      // The first two bytes are not text: a message of 10 bytes yields at most 8 characters,
      // whatever its length field says.
      size_t length = std::min<size_t>(request_.length, bytes_read >= 2 ? bytes_read - 2 : 0);
      owner_->document_name_.assign(request_.text, length);
      // Returns after the handler has run, so Reply sends a FileName that the handler may just
      // have changed.
      Synchronize([this] { owner_->NotifyDocStart(); });
      return true;
    }
    case kPipeDocumentEnd:
      Synchronize([this] { owner_->NotifyDocEnd(); });
      return false;
    case kPipeNoEvent:
      return false;
    default: {
      char message[64];
      std::snprintf(message, sizeof message, "Unknown incoming event encountered:%d", request_.code);
      throw Exception(message);
    }
  }
}

bool TMonitorThread::Reply() {
  StartOverlapped();
  const std::string& file_name = owner_->FileName.Get();
  reply_ = PipeMessage{};
  reply_.code = kPipeOutputFile;
  reply_.length = static_cast<uint8_t>(std::min<size_t>(file_name.size(), kPipeTextLimit));
  std::memcpy(reply_.text, file_name.data(), reply_.length);
  DWORD written = 0;
  if (!WriteFile(owner_->pipe_, &reply_, sizeof reply_, &written, &overlapped_) &&
      GetLastError() == ERROR_IO_PENDING) {
    return WaitForIo();
  }
  return true;
}

void TMonitorThread::Execute() {
  HANDLE pipe = owner_->pipe_;
  try {
    for (;;) {
      StartOverlapped();
      // A client that is already connected makes this fail with an error other than pending, and
      // the read follows at once.
      if (!ConnectNamedPipe(pipe, &overlapped_) && GetLastError() == ERROR_IO_PENDING && !WaitForIo()) break;

      StartOverlapped();
      DWORD bytes_read = 0;
      if (!ReadFile(pipe, &request_, sizeof request_, &bytes_read, &overlapped_)) {
        bytes_read = 0;
        if (GetLastError() == ERROR_IO_PENDING) {
          if (!WaitForIo()) break;
          GetOverlappedResult(pipe, &overlapped_, &bytes_read, FALSE);
        }
      }
      // Reply is false only on a stop; a write that fails otherwise still leads to the disconnect
      // and the next client.
      if (bytes_read >= 1 && Dispatch(bytes_read) && !Reply()) break;
      DisconnectNamedPipe(pipe);
    }
  } catch (...) {
    // The monitor ends here and serves the pipe no more; the peer is not left hanging.
    DisconnectNamedPipe(pipe);
    throw;
  }
}
