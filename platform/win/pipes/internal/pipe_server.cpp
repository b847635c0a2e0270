/*
 * Runs the server end of a pipe: it claims the record, listens on a socket, takes one client at a
 * time and publishes each change of state for other processes. Create does the steps that can fail
 * and hands the finished parts to the constructor. ConnectAttempt wraps TryAccept in a step that
 * can be repeated, and an accepted socket becomes the base class's peer_. Once the server exists,
 * a state change takes mutex_ first and the record's guard byte second.
 */
#include "platform/win/pipes/internal/pipe_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/kernel/kernel_names.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace win {

namespace {

// Removes a socket left at the path by a server that has gone; false when something else is
// in the way.
bool ClearSocketPath(const std::string& path) {
  struct stat info {};
  // lstat looks at a symbolic link itself, so a link counts as something in the way. A path with
  // nothing at it counts as clear.
  if (::lstat(path.c_str(), &info) < 0) return errno == ENOENT;
  return S_ISSOCK(info.st_mode) && ::unlink(path.c_str()) == 0;
}

// A listening socket at the path that queues one connection at most.
UniqueFd Listen(const std::string& path, mode_t mode, DWORD* error) {
  UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un address = SocketAddress(path);
  // The mode is set between bind and listen, so no client can connect while the socket still has
  // the mode bind gave it.
  if (!listener.Valid() ||
      ::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
      ::chmod(path.c_str(), mode) < 0 || ::listen(listener.Get(), 0) < 0) {
    *error = ErrorFromErrno(errno);
    return UniqueFd();
  }
  return listener;
}

}  // namespace

std::shared_ptr<PipeServer> PipeServer::Create(const PipeName& name, const PipeServerSettings& settings,
                                               DWORD* error) {
  // Settled before the record is taken, so a name too long for a socket address claims nothing.
  std::optional<std::string> path = SocketPath(name.name, error);
  if (!path) return nullptr;
  std::optional<PipeRecord> record = PipeRecord::TakeInstance(name, settings.mode, error);
  if (!record) {
    if (*error == ERROR_PIPE_BUSY && settings.first_instance) *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  // A failure from here on destroys the record, which closes its descriptor and so gives the
  // instance up again.
  std::optional<IoFileParts> parts = IoFileParts::Make(error);
  if (!parts) return nullptr;
  ByteLock guard(record->Fd(), PipeRecord::kGuardByte);
  // The last server of the name may have spelt it in another case.
  PipeFacts last = record->Read();
  // After a server named "Foo", one named "foo" shares the record but binds another path, and
  // Foo's socket would stay behind. A failed removal is let pass, since it does not stop this
  // server's bind.
  if (last.socket_name != name.name && EqualsNoCase(last.socket_name, name.name)) {
    DWORD ignored = 0;
    if (std::optional<std::string> last_path = SocketPath(last.socket_name, &ignored)) {
      ClearSocketPath(*last_path);
    }
  }
  // bind fails on a path that exists, so this one must be clear.
  if (!ClearSocketPath(*path)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  UniqueFd listener = Listen(*path, settings.mode, error);
  if (!listener.Valid()) return nullptr;
  // Written only once the socket listens, so a client that reads "listening" has a socket to
  // connect to.
  PipeFacts facts{PipeState::kListening, settings.default_timeout, settings.message_type, settings.access,
                  name.name};
  if (!record->Write(facts)) {
    *error = ErrorFromErrno(errno);
    ::unlink(path->c_str());
    return nullptr;
  }
  // The directions are the server's own: access 1 lets it read but not write, 2 the reverse, 3
  // both.
  PipeEndMode mode{settings.overlapped, settings.message_type, settings.message_read,
                   (settings.access & PIPE_ACCESS_INBOUND) != 0,
                   (settings.access & PIPE_ACCESS_OUTBOUND) != 0};
  return std::make_shared<PipeServer>(mode, std::move(*parts), std::move(*record), std::move(listener), *path,
                                      facts);
}

PipeServer::PipeServer(const PipeEndMode& mode, IoFileParts parts, PipeRecord record, UniqueFd listener,
                       std::string socket_path, PipeFacts facts)
    : PipeEnd(mode, std::move(parts), UniqueFd()),
      record_(std::move(record)),
      listener_(std::move(listener)),
      socket_path_(std::move(socket_path)),
      facts_(std::move(facts)) {}

IoAttempt PipeServer::ConnectAttempt() {
  // The step holds the server itself, so the object outlives a pending connect. The flag sits on
  // the heap so that copies of the step share it, and exchange hands out true just once.
  auto self = std::static_pointer_cast<PipeServer>(shared_from_this());
  auto first_try = std::make_shared<bool>(true);
  return [self, first_try] {
    std::lock_guard lock(self->mutex_);
    return self->TryAccept(std::exchange(*first_try, false));
  };
}

IoStep PipeServer::TryAccept(bool first_try) {
  if (closed_) return IoStep::Done(ERROR_OPERATION_ABORTED);
  if (peer_.Valid()) return IoStep::Done(ERROR_PIPE_CONNECTED);
  // Under the guard, a client that has claimed the instance has also connected.
  ByteLock guard(record_->Fd(), PipeRecord::kGuardByte);
  int peer = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (peer >= 0) {
    peer_.Reset(peer);
    Publish(PipeState::kConnected);
    return IoStep::Done(first_try ? ERROR_PIPE_CONNECTED : ERROR_SUCCESS);
  }
  // EAGAIN means that nobody is waiting. An interrupted call, or a client that gave up before it
  // was accepted, is no failure of the pipe either, so these lead to another wait.
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
    return IoStep::Done(ErrorFromErrno(errno));
  }
  // Puts the record back to listening after a Disconnect, which wakes clients that watch it. The
  // test saves a write, and their wake-up, when nothing has changed.
  if (facts_.state != PipeState::kListening) Publish(PipeState::kListening);
  return IoStep::Wait(listener_.Get(), POLLIN);
}

void PipeServer::Disconnect() {
  Cancel(ERROR_PIPE_NOT_CONNECTED);
  std::lock_guard lock(mutex_);
  if (closed_) return;
  // The listener stays open, so a peer that connects now sits in its queue until the next
  // ConnectAttempt.
  DropPeer();
  ByteLock guard(record_->Fd(), PipeRecord::kGuardByte);
  Publish(PipeState::kDisconnected);
}

DWORD PipeServer::NoPeerError() const {
  // Answered from the server's own copy of the facts: before the first client the pipe is
  // listening, after a Disconnect it is not connected.
  return facts_.state == PipeState::kListening ? ERROR_PIPE_LISTENING : ERROR_PIPE_NOT_CONNECTED;
}

void PipeServer::ReleaseOnClose() {
  // The order matters: the socket and its path go while the instance is still held, so a new
  // server cannot have its fresh socket unlinked here. The inner block ends the guard before the
  // record, whose descriptor it uses, is reset.
  listener_.Reset();
  {
    ByteLock guard(record_->Fd(), PipeRecord::kGuardByte);
    ::unlink(socket_path_.c_str());
    Publish(PipeState::kClosed);
  }
  record_.reset();  // lets the instance go: the name is free for the next server
}

void PipeServer::Publish(PipeState state) {
  facts_.state = state;
  record_->Write(facts_);
}

}  // namespace win
