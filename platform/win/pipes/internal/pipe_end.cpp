/*
 * Carries out one end of a named pipe over a SOCK_SEQPACKET Unix socket, whose packets keep
 * message boundaries. Connect finds the pipe's record, checks it under the guard byte, connects
 * and marks the instance taken. Reads, writes and transactions are handed out as attempts that
 * lock mutex_ and call TryRead or TryWrite, which answer at once or name the event to wait for. A
 * message is pulled whole into unread_ and served from there, so short reads lose nothing. Closed
 * ends whatever is still waiting.
 */
#include "platform/win/pipes/internal/pipe_end.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/kernel/kernel_names.h"
#include "platform/win/pipes/internal/pipe_record.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace win {

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Both a closed peer and an empty message read as 0 bytes; only a closed peer hangs up.
bool PeerHasLeft(int fd) {
  pollfd entry{fd, POLLRDHUP, 0};
  // The zero timeout makes this a check, not a wait. POLLHUP is reported without being asked for.
  return ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLRDHUP | POLLHUP)) != 0;
}

// The listed errors mean that no connection can be had just now, so the client is told the pipe is
// busy and may try again.
DWORD ConnectError(int host_errno) {
  switch (host_errno) {
    case EAGAIN:        // the one queued connection is taken
    case ECONNREFUSED:  // the server is between sockets
    case ENOENT:
      return ERROR_PIPE_BUSY;
    default:
      return ErrorFromErrno(host_errno);
  }
}

}  // namespace

std::shared_ptr<PipeEnd> PipeEnd::Connect(const PipeName& name, DWORD access, bool overlapped, DWORD* error) {
  std::optional<PipeRecord> record = PipeRecord::Open(name, true, error);
  if (!record) return nullptr;
  std::optional<IoFileParts> parts = IoFileParts::Make(error);
  if (!parts) return nullptr;
  // Held until return, so the state read below is still true when kConnected is written, as long
  // as others changing the record take the same byte.
  ByteLock guard(record->Fd(), PipeRecord::kGuardByte);
  if (!record->HasLiveInstance()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  PipeFacts facts = record->Read();
  // Every account may write a record that every account may use: only a socket of this
  // pipe's own name, in whatever case, is ever connected to.
  if (!EqualsNoCase(facts.socket_name, name.name)) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  bool server_reads = facts.access & PIPE_ACCESS_INBOUND;
  bool server_writes = facts.access & PIPE_ACCESS_OUTBOUND;
  // The directions are the server's, so they cross over: a client's write needs the server's
  // inbound access. On an inbound-only pipe GENERIC_WRITE passes and GENERIC_READ is denied.
  if (((access & GENERIC_WRITE) && !server_reads) || ((access & GENERIC_READ) && !server_writes)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  if (facts.state != PipeState::kListening) {
    *error = ERROR_PIPE_BUSY;
    return nullptr;
  }
  std::optional<std::string> path = SocketPath(facts.socket_name, error);
  if (!path) return nullptr;
  UniqueFd peer(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un address = SocketAddress(*path);
  // The socket is non-blocking, so a full queue fails with EAGAIN here instead of holding the
  // guard while it waits. The record is written only after success; a failed connect leaves the
  // instance listening.
  if (!peer.Valid() || ::connect(peer.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    *error = ConnectError(errno);
    return nullptr;
  }
  // Claimed under the guard, so the next client finds the instance busy at once.
  facts.state = PipeState::kConnected;
  record->Write(facts);
  // Message reads start switched off, even on a message-type pipe, until SetReadMode(true).
  PipeEndMode mode{overlapped, facts.message_type, false, (access & GENERIC_READ) != 0,
                   (access & GENERIC_WRITE) != 0};
  return std::make_shared<PipeEnd>(mode, std::move(*parts), std::move(peer));
}

PipeEnd::PipeEnd(const PipeEndMode& mode, IoFileParts parts, UniqueFd peer)
    : IoFile(mode.overlapped, std::move(parts)), peer_(std::move(peer)), mode_(mode) {}

// The attempt shares ownership of the end, so the end outlives a queued read. The buffer is only a
// pointer and must stay valid until the operation ends.
IoAttempt PipeEnd::ReadAttempt(void* buffer, DWORD length) {
  return [self = shared_from_this(), buffer, length] {
    std::lock_guard lock(self->mutex_);
    return self->TryRead(buffer, length);
  };
}

IoAttempt PipeEnd::WriteAttempt(const void* buffer, DWORD length) {
  return [self = shared_from_this(), buffer, length] {
    std::lock_guard lock(self->mutex_);
    return self->TryWrite(buffer, length);
  };
}

IoAttempt PipeEnd::TransactAttempt(const void* in, DWORD in_length, void* out, DWORD out_length) {
  enum class Phase { kCheck, kWrite, kRead };
  // Shared because the attempt is copied when it is queued and repeated after every wait. If the
  // write succeeds and the reply is not there yet, the next run starts at kRead; without the kept
  // phase it would send the request twice.
  auto phase = std::make_shared<Phase>(Phase::kCheck);
  return [self = shared_from_this(), phase, in, in_length, out, out_length] {
    std::lock_guard lock(self->mutex_);
    if (*phase == Phase::kCheck) {
      if (!self->mode_.message_read) return IoStep::Done(ERROR_BAD_PIPE);
      // A message already waiting would be taken for the reply.
      if (self->HasUnreadMessage()) return IoStep::Done(ERROR_PIPE_BUSY);
      *phase = Phase::kWrite;
    }
    if (*phase == Phase::kWrite) {
      IoStep step = self->TryWrite(in, in_length);
      if (step.pending || step.error != ERROR_SUCCESS) return step;
      *phase = Phase::kRead;
    }
    return self->TryRead(out, out_length);
  };
}

// Byte reads are accepted on either type of pipe; message reads need one that keeps messages.
DWORD PipeEnd::SetReadMode(bool message) {
  std::lock_guard lock(mutex_);
  if (message && !mode_.message_type) return ERROR_INVALID_PARAMETER;
  mode_.message_read = message;
  return ERROR_SUCCESS;
}

void PipeEnd::Closed() {
  // Must come before mutex_ is taken. The I/O thread holds its own lock while an attempt locks
  // mutex_, so cancelling under mutex_ could deadlock.
  Cancel(ERROR_OPERATION_ABORTED);
  {
    std::lock_guard lock(mutex_);
    // This flag is the end's own, apart from the token pipe of the same name in IoFile. Attempts
    // that run from now on end with ERROR_OPERATION_ABORTED.
    closed_ = true;
    DropPeer();
    ReleaseOnClose();
  }
  WakeForClose();
}

IoStep PipeEnd::TryRead(void* buffer, DWORD length) {
  if (closed_) return IoStep::Done(ERROR_OPERATION_ABORTED);
  if (!mode_.can_read) return IoStep::Done(ERROR_ACCESS_DENIED);
  // Leftovers go first, before the socket is looked at, so the rest of a message can still be read
  // after the peer hangs up.
  if (!unread_.empty()) return TakeUnread(buffer, length);
  if (!peer_.Valid()) return IoStep::Done(NoPeerError());
  // Peeking with MSG_TRUNC gives the full length of the next message and leaves it in the socket,
  // so unread_ can be sized to fit. A shorter receive would cut off the rest of the packet.
  ssize_t size = ::recv(peer_.Get(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (size < 0) {
    return WouldBlock(errno) ? IoStep::Wait(peer_.Get(), POLLIN) : IoStep::Done(ERROR_BROKEN_PIPE);
  }
  if (size == 0 && PeerHasLeft(peer_.Get())) return IoStep::Done(ERROR_BROKEN_PIPE);
  unread_.resize(static_cast<size_t>(size));
  // An empty message also passes through here: size is 0, this call removes it, and the read
  // succeeds with 0 bytes.
  if (::recv(peer_.Get(), unread_.data(), unread_.size(), MSG_DONTWAIT) != size) {
    unread_.clear();
    return IoStep::Done(ERROR_BROKEN_PIPE);
  }
  return TakeUnread(buffer, length);
}

// With 10 bytes unread and a length of 4, both modes return 4 bytes and keep 6; message mode
// reports ERROR_MORE_DATA, byte mode ERROR_SUCCESS. A read never joins two messages, even in byte
// mode.
IoStep PipeEnd::TakeUnread(void* buffer, DWORD length) {
  size_t n = std::min<size_t>(length, unread_.size());
  if (n > 0) std::memcpy(buffer, unread_.data(), n);
  unread_.erase(unread_.begin(), unread_.begin() + static_cast<std::ptrdiff_t>(n));
  bool more = !unread_.empty() && mode_.message_read;
  return IoStep::Done(more ? ERROR_MORE_DATA : ERROR_SUCCESS, static_cast<DWORD>(n));
}

IoStep PipeEnd::TryWrite(const void* buffer, DWORD length) {
  if (closed_) return IoStep::Done(ERROR_OPERATION_ABORTED);
  if (!mode_.can_write) return IoStep::Done(ERROR_ACCESS_DENIED);
  if (!peer_.Valid()) return IoStep::Done(NoPeerError());
  // A packet is sent whole or not at all, so a wait never leaves half a message behind.
  // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE, which would by default
  // end the process.
  ssize_t sent = ::send(peer_.Get(), buffer, length, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent >= 0) return IoStep::Done(ERROR_SUCCESS, static_cast<DWORD>(sent));
  if (WouldBlock(errno)) return IoStep::Wait(peer_.Get(), POLLOUT);
  // A message larger than the socket can ever hold.
  if (errno == EMSGSIZE) return IoStep::Done(ERROR_INVALID_PARAMETER);
  return IoStep::Done(ERROR_NO_DATA);
}

bool PipeEnd::HasUnreadMessage() const {
  if (!unread_.empty()) return true;
  // Peeks, so the message stays for the next read. A closed peer's 0 and an error's -1 both count
  // as nothing unread.
  return peer_.Valid() && ::recv(peer_.Get(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT) > 0;
}

DWORD PipeEnd::NoPeerError() const { return ERROR_BROKEN_PIPE; }

// Clears the leftovers with the socket, since TryRead serves unread_ before it checks for a peer.
// Closed calls this with mutex_ held.
void PipeEnd::DropPeer() {
  peer_.Reset();
  unread_.clear();
}

}  // namespace win
