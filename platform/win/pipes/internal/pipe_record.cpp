/*
 * Keeps a pipe's facts as one line of text in a file, and uses a byte lock on that same file to
 * tell whether a server is alive. TakeInstance creates or reopens the file and holds byte 0
 * through the descriptor the returned record owns, while Open needs a file that exists. Read and
 * Write take no lock themselves, so the caller holds the guard byte around them.
 */
#include "platform/win/pipes/internal/pipe_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/files/host_files.h"
#include "platform/win/kernel/kernel_names.h"

namespace win {

namespace {

constexpr off_t kInstanceByte = 0;
// Indexed by PipeState, so the order must follow the enum: kConnected is 1 and gives "connected".
constexpr const char* kStateNames[] = {"listening", "connected", "disconnected", "closed"};

std::optional<std::string> RecordPath(const PipeName& name, DWORD* error) {
  std::optional<std::filesystem::path> folder = KernelFolder("pipe");
  if (!folder) {
    *error = ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  return (*folder / name.key).string();
}

}  // namespace

std::optional<PipeRecord> PipeRecord::TakeInstance(const PipeName& name, mode_t mode, DWORD* error) {
  std::optional<std::string> path = RecordPath(name, error);
  if (!path) return std::nullopt;
  UniqueFd fd(::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
  if (!fd.Valid()) {
    *error = ErrorFromErrno(errno);
    return std::nullopt;
  }
  // The file may be left from an earlier server; its old facts stay in it until the new server
  // writes its own.
  if (!LockByte(fd.Get(), kInstanceByte, LockKind::kExclusive, LockWait::kNo)) {
    *error = ERROR_PIPE_BUSY;
    return std::nullopt;
  }
  ::fchmod(fd.Get(), mode);  // clients of other accounts open it when the pipe is theirs too
  return PipeRecord(std::move(fd));
}

std::optional<PipeRecord> PipeRecord::Open(const PipeName& name, bool for_writing, DWORD* error) {
  std::optional<std::string> path = RecordPath(name, error);
  if (!path) return std::nullopt;
  UniqueFd fd(::open(path->c_str(), (for_writing ? O_RDWR : O_RDONLY) | O_CLOEXEC));
  if (!fd.Valid()) {
    *error = ErrorFromErrno(errno);
    return std::nullopt;
  }
  return PipeRecord(std::move(fd));
}

bool PipeRecord::HasLiveInstance() const { return ByteIsLocked(fd_.Get(), kInstanceByte); }

PipeFacts PipeRecord::Read() const {
  char text[512] = {};
  ssize_t got = ::pread(fd_.Get(), text, sizeof text - 1, 0);
  PipeFacts facts;
  // A new record is still empty when its first server reads it, and gives the defaults: closed,
  // with no socket name.
  if (got <= 0) return facts;
  std::istringstream in(std::string(text, static_cast<size_t>(got)));
  std::string state, type;
  in >> state >> facts.default_timeout >> type >> facts.access;
  // Takes the space after the access number, which getline would keep as part of the name. In
  // "listening 50 message 3 My Pipe" the name is the rest of the line, so it may hold spaces.
  in.get();
  std::getline(in, facts.socket_name);
  // A state word that matches none of the names leaves the default, kClosed.
  for (int i = 0; i < 4; ++i) {
    if (state == kStateNames[i]) facts.state = static_cast<PipeState>(i);
  }
  facts.message_type = type == "message";
  return facts;
}

bool PipeRecord::Write(const PipeFacts& facts) const {
  std::ostringstream out;
  out << kStateNames[static_cast<int>(facts.state)] << ' ' << facts.default_timeout << ' '
      << (facts.message_type ? "message" : "byte") << ' ' << facts.access << ' ' << facts.socket_name << '\n';
  return WriteWholeFile(fd_.Get(), out.str());
}

}  // namespace win
