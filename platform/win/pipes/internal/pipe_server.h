// The server end of a pipe: its one instance, the listening socket and the record that tells
// clients of every process whether it listens.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win/pipes/internal/pipe_end.h"
#include "platform/win/pipes/internal/pipe_record.h"

namespace win {

struct PipeServerSettings {
  DWORD access;  // PIPE_ACCESS_* bits
  bool overlapped;
  bool first_instance;
  bool message_type;
  bool message_read;
  DWORD default_timeout;
  mode_t mode;  // host mode of the socket and the record
};

class PipeServer : public PipeEnd {
 public:
  // ERROR_PIPE_BUSY while another server has the pipe (ERROR_ACCESS_DENIED when the settings
  // ask for the first instance).
  static std::shared_ptr<PipeServer> Create(const PipeName& name, const PipeServerSettings& settings,
                                            DWORD* error);

  PipeServer(const PipeEndMode& mode, IoFileParts parts, PipeRecord record, UniqueFd listener,
             std::string socket_path, PipeFacts facts);

  // Takes the client that connects; the first try ends with ERROR_PIPE_CONNECTED when one
  // had connected before.
  IoAttempt ConnectAttempt();
  void Disconnect();

 private:
  DWORD NoPeerError() const override;
  void ReleaseOnClose() override;
  IoStep TryAccept(bool first_try);
  // Under mutex_ and the record's guard.
  void Publish(PipeState state);

  std::optional<PipeRecord> record_;
  UniqueFd listener_;
  std::string socket_path_;
  PipeFacts facts_;
};

}  // namespace win
