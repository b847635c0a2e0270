// The thread that serves the fax driver interface's pipe: one connection after the other, one
// message each, every event handed to the main thread and waited for.
#pragma once

#include <string>

#include "ovx/notification_protocol.h"
#include "platform/vcl/thread.h"
#include "platform/win/pipes/io_api.h"

class TOrvFaxDriverInterface;

class TMonitorThread : public TThread {
 public:
  explicit TMonitorThread(TOrvFaxDriverInterface* owner) : owner_(owner) {}
  ~TMonitorThread() override;

 protected:
  void Execute() override;

 private:
  // A fresh overlapped record on the owner's I/O event, which is reset.
  void StartOverlapped();
  // Waits for the overlapped operation or the stop event; false when the monitor is to end.
  bool WaitForIo();
  // The request just read, acted on; the reply it gets, kPipeNoEvent for none.
  PipeEvent Dispatch(DWORD bytes_read);
  std::string ReplyText(PipeEvent code) const;
  // Writes the reply; false when the monitor is to end.
  bool Reply(PipeEvent code);

  TOrvFaxDriverInterface* owner_;
  OVERLAPPED overlapped_{};
  PipeMessage request_{};
  PipeMessage reply_{};
};
