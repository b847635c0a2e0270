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

PipeEvent TMonitorThread::Dispatch(DWORD bytes_read) {
  switch (request_.code) {
    case kPipeDocumentStart: {
      size_t length = std::min<size_t>(request_.length, bytes_read >= 2 ? bytes_read - 2 : 0);
      owner_->document_name_.assign(request_.text, length);
      Synchronize([this] { owner_->NotifyDocStart(); });
      return kPipeOutputFile;
    }
    case kPipeDocumentEnd:
      Synchronize([this] { owner_->NotifyDocEnd(); });
      return kPipeFaxTaken;
    case kPipeNoEvent:
      return kPipeNoEvent;
    default: {
      char message[64];
      std::snprintf(message, sizeof message, "Unknown incoming event encountered:%d", request_.code);
      throw Exception(message);
    }
  }
}

// The file name for a document start; for a document end, what became of the fax.
std::string TMonitorThread::ReplyText(PipeEvent code) const {
  if (code == kPipeOutputFile) return owner_->FileName.Get();
  if (owner_->FaxError == kFaxSaved) return "";
  return std::to_string(owner_->FaxError) + " " + owner_->FaxKeptIn;
}

bool TMonitorThread::Reply(PipeEvent code) {
  StartOverlapped();
  const std::string text = ReplyText(code);
  reply_ = PipeMessage{};
  reply_.code = code;
  reply_.length = static_cast<uint8_t>(std::min<size_t>(text.size(), kPipeTextLimit));
  std::memcpy(reply_.text, text.data(), reply_.length);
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
      PipeEvent reply = bytes_read >= 1 ? Dispatch(bytes_read) : kPipeNoEvent;
      if (reply != kPipeNoEvent && !Reply(reply)) break;
      DisconnectNamedPipe(pipe);
    }
  } catch (...) {
    // The monitor ends here and serves the pipe no more; the peer is not left hanging.
    DisconnectNamedPipe(pipe);
    throw;
  }
}
