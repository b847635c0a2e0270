// One end of a connected pipe: a Unix SOCK_SEQPACKET socket, so one write is one message and
// the message boundaries hold. A message longer than a read's buffer is kept, and what is left
// of it is what the next read gets. This class is the client end; PipeServer adds the rest.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/base/unique_fd.h"
#include "platform/win/pipes/internal/io_engine.h"
#include "platform/win/pipes/internal/pipe_name.h"

namespace win {

// How an end may be used.
struct PipeEndMode {
  bool overlapped;
  bool message_type;  // the pipe was made as a message pipe
  bool message_read;
  bool can_read;
  bool can_write;
};

class PipeEnd : public IoFile, public std::enable_shared_from_this<PipeEnd> {
 public:
  // Connects to the listening instance of the pipe (CreateFileA). ERROR_FILE_NOT_FOUND without
  // a live server, ERROR_PIPE_BUSY while the instance is not listening, ERROR_ACCESS_DENIED
  // for a direction the server does not offer.
  static std::shared_ptr<PipeEnd> Connect(const PipeName& name, DWORD access, bool overlapped, DWORD* error);

  PipeEnd(const PipeEndMode& mode, IoFileParts parts, UniqueFd peer);

  IoAttempt ReadAttempt(void* buffer, DWORD length) override;
  IoAttempt WriteAttempt(const void* buffer, DWORD length) override;
  // Writes one message and reads the answer: message read mode only (else ERROR_BAD_PIPE),
  // and ERROR_PIPE_BUSY while a message waits unread.
  IoAttempt TransactAttempt(const void* in, DWORD in_length, void* out, DWORD out_length);

  // ERROR_INVALID_PARAMETER for message read mode on a byte pipe.
  DWORD SetReadMode(bool message);

  void Closed() override;

 protected:
  // Why a read or write has no peer to go to.
  virtual DWORD NoPeerError() const;
  // What else a closing handle lets go of, under mutex_.
  virtual void ReleaseOnClose() {}

  // The steps, under mutex_.
  IoStep TryRead(void* buffer, DWORD length);
  IoStep TryWrite(const void* buffer, DWORD length);
  bool HasUnreadMessage() const;
  void DropPeer();

  std::mutex mutex_;
  bool closed_ = false;
  UniqueFd peer_;

 private:
  IoStep TakeUnread(void* buffer, DWORD length);

  PipeEndMode mode_;
  std::vector<BYTE> unread_;  // what is left of a message read in part
};

}  // namespace win
