/*
 * Builds events and semaphores on a TokenPipe whose count is the object's state: a wait on a
 * manual event only looks at the count, other kinds take one token. A local object has an
 * anonymous pipe; a named one has a FIFO beside a record file that stores its kind and maximum.
 * Processes meet through byte locks on that record, one showing that the object is in use, the
 * other serialising joining, making, Release and Reset. TryAcquire takes neither lock, so the
 * count can fall at any moment.
 */
#include "platform/win/kernel/sync_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/files/host_files.h"
#include "platform/win/kernel/kernel_names.h"

namespace win {

namespace {

// Bytes of a named object's record: every handle holds a shared lock on the first while it is
// open, so an unlocked record is an object nobody has any more; the second is held exclusively
// for every change of the count and while a handle joins or makes the object.
constexpr off_t kPresenceByte = 0;
constexpr off_t kGuardByte = 1;

// Both kinds of event form one family: an event name can be joined whichever way it resets, but
// not as a semaphore.
bool SameFamily(SyncKind a, SyncKind b) { return (a == SyncKind::kSemaphore) == (b == SyncKind::kSemaphore); }

std::string RecordText(SyncKind kind, DWORD maximum) {
  switch (kind) {
    case SyncKind::kManualEvent:
      return "event manual\n";
    case SyncKind::kAutoEvent:
      return "event auto\n";
    case SyncKind::kSemaphore:
      return "semaphore " + std::to_string(maximum) + "\n";
  }
  return "";
}

// Event records must match RecordText exactly, while a semaphore's maximum is read back from its
// text: "semaphore 5" gives 5. A maximum of 0 or above kLargestSemaphoreCount is refused, as is an
// empty record.
bool ParseRecord(const std::string& text, SyncKind* kind, DWORD* maximum) {
  unsigned long count = 0;
  if (text == RecordText(SyncKind::kManualEvent, 1)) {
    *kind = SyncKind::kManualEvent;
    *maximum = 1;
  } else if (text == RecordText(SyncKind::kAutoEvent, 1)) {
    *kind = SyncKind::kAutoEvent;
    *maximum = 1;
  } else if (std::sscanf(text.c_str(), "semaphore %lu", &count) == 1 && count > 0 &&
             count <= kLargestSemaphoreCount) {
    *kind = SyncKind::kSemaphore;
    *maximum = static_cast<DWORD>(count);
  } else {
    return false;
  }
  return true;
}

std::string ReadRecord(int fd) {
  char text[64] = {};
  ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  // A failed read gives an empty text, which ParseRecord refuses, so the caller needs no check of
  // its own.
  return got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
}

// A fresh FIFO for a new object: the old one, if any, is left by everybody.
std::optional<TokenPipe> NewFifo(const std::string& path, mode_t mode) {
  ::unlink(path.c_str());
  // mkfifo cuts the mode by the umask, so 0666 under a umask of 022 would become 0644; the chmod
  // after it sets the full mode.
  if (::mkfifo(path.c_str(), mode) < 0) return std::nullopt;
  ::chmod(path.c_str(), mode);
  return TokenPipe::Fifo(path);
}

bool Fill(TokenPipe& tokens, DWORD initial, DWORD maximum) {
  if (!tokens.Reserve(maximum)) return false;
  // Emptied before the first tokens go in, so that the count starts at exactly `initial`.
  tokens.Drain();
  return initial == 0 || tokens.Put(initial);
}

// Joins or makes the named object; `settings` null means join only.
std::shared_ptr<SyncObject> Named(const std::string& name, SyncKind family, const SyncSettings* settings,
                                  bool* existed, DWORD* error) {
  std::optional<std::string> escaped = EscapedName(name);
  if (!escaped) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  std::optional<std::filesystem::path> folder = KernelFolder("object");
  if (!folder) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  const std::string record_path = (*folder / *escaped).string();
  const std::string fifo_path = record_path + ".fifo";
  mode_t mode = settings ? settings->mode : 0600;
  // Only a creation makes a record; an opening leaves no trace of a name that is not there.
  int create = settings ? O_CREAT : 0;
  // Opened without truncating or insisting on a new file, because the record may belong to a live
  // object; only the presence byte tells.
  UniqueFd record(::open(record_path.c_str(), O_RDWR | O_CLOEXEC | create, mode));
  if (!record.Valid()) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  // Held from before the presence check until the function returns, so that two processes cannot
  // both find the name unused and both make the object.
  ByteLock guard(record.Get(), kGuardByte);
  std::optional<TokenPipe> tokens;
  SyncKind kind;
  DWORD maximum;
  *existed = ByteIsLocked(record.Get(), kPresenceByte);
  if (*existed) {
    // A joiner takes the recorded kind and maximum, not its own settings: asking for a maximum of
    // 5 where the record says 3 gives an object with 3.
    if (!ParseRecord(ReadRecord(record.Get()), &kind, &maximum) || !SameFamily(kind, family)) {
      *error = ERROR_INVALID_HANDLE;
      return nullptr;
    }
    tokens = TokenPipe::Fifo(fifo_path);
  } else {
    // A record whose presence byte is unlocked is left over from an object that is gone, so an
    // opening treats it like a missing one.
    if (!settings) {
      *error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    }
    kind = settings->kind;
    maximum = settings->maximum;
    ::fchmod(record.Get(), mode);
    // Written while the guard is held and before the presence byte is locked, so a joiner does not
    // see a record half made.
    if (!WriteWholeFile(record.Get(), RecordText(kind, maximum))) {
      *error = ErrorFromErrno(errno);
      return nullptr;
    }
    tokens = NewFifo(fifo_path, mode);
    if (tokens && !Fill(*tokens, settings->initial, maximum)) {
      *error = ERROR_INVALID_PARAMETER;
      return nullptr;
    }
  }
  // Presence is claimed last, when the record and the FIFO are ready. The lock is shared so that
  // several handles can hold it together.
  if (!tokens || !LockByte(record.Get(), kPresenceByte, LockKind::kShared, LockWait::kNo)) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  return std::make_shared<SyncObject>(kind, maximum, std::move(*tokens), std::move(record));
}

}  // namespace

// Keeps out the other threads of this process through the mutex, then other processes through the
// record's guard byte. A local object has no valid record and needs only the mutex. Members are
// destroyed in reverse order, so the record's lock goes before the mutex.
class SyncObject::Guard {
 public:
  explicit Guard(SyncObject& object)
      : lock_(object.mutex_),
        record_lock_(object.record_.Valid()
                         ? std::optional<ByteLock>(std::in_place, object.record_.Get(), kGuardByte)
                         : std::nullopt) {}

 private:
  std::lock_guard<std::mutex> lock_;
  std::optional<ByteLock> record_lock_;
};

std::shared_ptr<SyncObject> SyncObject::NewLocal(const SyncSettings& settings, DWORD* error) {
  std::optional<TokenPipe> tokens = TokenPipe::Anonymous();
  if (!tokens) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  if (!Fill(*tokens, settings.initial, settings.maximum)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // The empty descriptor marks the object as local, which is what Guard tests.
  return std::make_shared<SyncObject>(settings.kind, settings.maximum, std::move(*tokens), UniqueFd());
}

std::shared_ptr<SyncObject> SyncObject::CreateNamed(const std::string& name, const SyncSettings& settings,
                                                    bool* existed, DWORD* error) {
  return Named(name, settings.kind, &settings, existed, error);
}

std::shared_ptr<SyncObject> SyncObject::OpenNamed(const std::string& name, SyncKind family, DWORD* error) {
  bool existed = false;
  // The flag is dropped because an opening succeeds only when the object already existed.
  return Named(name, family, nullptr, &existed, error);
}

SyncObject::SyncObject(SyncKind kind, DWORD maximum, TokenPipe tokens, UniqueFd record)
    : kind_(kind), maximum_(maximum), record_(std::move(record)), tokens_(std::move(tokens)) {}

bool SyncObject::TryAcquire() {
  // A manual event stays signalled for every waiter until Reset, so its token is looked at and
  // left in place.
  if (kind_ == SyncKind::kManualEvent) return tokens_.Count() > 0;
  return tokens_.Take();
}

void SyncObject::GiveBack() {
  // TryAcquire took nothing from a manual event, so there is nothing to return.
  if (kind_ != SyncKind::kManualEvent) Release(1, nullptr);
}

DWORD SyncObject::Release(DWORD n, DWORD* previous) {
  Guard guard(*this);
  // Waits only ever lower the count, so what fits now still fits when the bytes go in.
  DWORD count = tokens_.Count();
  if (previous) *previous = count;
  // Comparing with the room left avoids the overflow that count + n could have, and the first test
  // keeps the subtraction from wrapping. With a maximum of 5 and a count of 3 there is room for 2,
  // so releasing 3 fails and adds nothing.
  if (count > maximum_ || n > maximum_ - count) return ERROR_TOO_MANY_POSTS;
  return tokens_.Put(n) ? ERROR_SUCCESS : ErrorFromErrno(errno);
}

// With a maximum of 1, setting a signalled event again is refused by Release; the result is
// ignored because the event is already in the wanted state.
void SyncObject::Set() { Release(1, nullptr); }

void SyncObject::Reset() {
  // Without the guard, a Release in another thread or process could add tokens while the pipe is
  // being emptied.
  Guard guard(*this);
  tokens_.Drain();
}

}  // namespace win
