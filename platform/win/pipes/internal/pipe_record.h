// The record of a pipe's one server instance, <machine>/kernel/pipe/<key>: what clients of
// any process must know of it (state, default time-out, type, socket). Byte 0 is held
// exclusively by the server for as long as the instance lives, so a server that died leaves
// no live instance; byte 1 is held around every reading and change of the facts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/win/base/unique_fd.h"
#include "platform/win/pipes/internal/pipe_name.h"

namespace win {

enum class PipeState { kListening, kConnected, kDisconnected, kClosed };

struct PipeFacts {
  PipeState state = PipeState::kClosed;
  DWORD default_timeout = 0;
  bool message_type = false;
  DWORD access = 0;         // the server's PIPE_ACCESS_* bits
  std::string socket_name;  // the NAME the server gave
};

class PipeRecord {
 public:
  static constexpr off_t kGuardByte = 1;

  // The record with its instance taken for this process: ERROR_PIPE_BUSY while a live server
  // holds it. A new record gets the host mode.
  static std::optional<PipeRecord> TakeInstance(const PipeName& name, mode_t mode, DWORD* error);
  // The record for a client: ERROR_FILE_NOT_FOUND when there has never been such a pipe.
  static std::optional<PipeRecord> Open(const PipeName& name, bool for_writing, DWORD* error);

  int Fd() const { return fd_.Get(); }
  // True when a server other than this description holds the instance.
  bool HasLiveInstance() const;
  PipeFacts Read() const;
  bool Write(const PipeFacts& facts) const;

 private:
  explicit PipeRecord(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace win
