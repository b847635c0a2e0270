/*
 * Keeps each window as a text file that any process of the machine can read or rewrite under a
 * file lock. Adding a window takes the lock of the handle counter, clears out records of ended
 * threads, links the new record under a free number and then notes that number in the counter.
 * Readers treat a record whose owner thread has ended as absent, so a crashed program's windows
 * vanish before their files do.
 */
#include "platform/win/windows/internal/window_records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "platform/win/base/unique_fd.h"
#include "platform/win/files/host_files.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// "pid tid start class-length caption-length\n" followed by the class and the caption.
std::string Encode(const WindowRecord& record) {
  // The lengths in the header let class and caption hold spaces and newlines: class Edit with
  // caption Hi gives the lengths 4 and 2, followed by EditHi.
  std::ostringstream text;
  text << record.owner.pid << ' ' << record.owner.tid << ' ' << record.owner.start_time << ' '
       << record.class_name.size() << ' ' << record.caption.size() << '\n'
       << record.class_name << record.caption;
  return text.str();
}

std::optional<WindowRecord> Decode(HWND handle, const std::string& text) {
  size_t end = text.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream header(text.substr(0, end));
  WindowRecord record;
  record.handle = handle;
  size_t class_length = 0, caption_length = 0;
  header >> record.owner.pid >> record.owner.tid >> record.owner.start_time >> class_length >> caption_length;
  // The body must have exactly the promised length, so a record cut short is refused instead of
  // giving a shortened caption.
  if (!header || text.size() - end - 1 != class_length + caption_length) return std::nullopt;
  record.class_name = text.substr(end + 1, class_length);
  record.caption = text.substr(end + 1 + class_length);
  return record;
}

std::string ReadAll(int fd) {
  std::string text;
  char block[1024];
  off_t offset = 0;
  for (ssize_t n; (n = pread(fd, block, sizeof block, offset)) > 0; offset += n) text.append(block, n);
  return text;
}

// Opens a record and locks it; nothing when it is gone (also when it was removed meanwhile).
UniqueFd OpenLocked(const fs::path& path, int flags, int lock) {
  UniqueFd fd(open(path.c_str(), flags | O_CLOEXEC));
  if (!fd.Valid()) return fd;
  struct stat status {};
  // The file may be unlinked between open and flock; a link count of 0 shows that the lock is on a
  // file that no longer has a name. The lock lasts as long as the returned descriptor stays open.
  if (flock(fd.Get(), lock) != 0 || fstat(fd.Get(), &status) != 0 || status.st_nlink == 0) {
    return UniqueFd();
  }
  return fd;
}

std::optional<WindowRecord> ReadRecord(const fs::path& path, HWND handle) {
  UniqueFd fd = OpenLocked(path, O_RDONLY, LOCK_SH);
  if (!fd.Valid()) return std::nullopt;
  return Decode(handle, ReadAll(fd.Get()));
}

// The handle a record file stands for, or 0 for any other file.
HWND HandleOfName(const std::string& name) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Five digits are enough for the highest handle, 65534, and keep stol from overflowing.
  if (name.empty() || name.size() > 5 || !std::all_of(name.begin(), name.end(), digit)) return 0;
  HWND handle = std::stol(name);
  return handle >= kFirstWindowHandle && handle <= kLastWindowHandle ? handle : 0;
}

HWND NextHandle(HWND handle) {
  // Wraps after the last handle; 0, which stands for no previous handle, also leads to the first
  // one, 0x100.
  return handle < kFirstWindowHandle || handle >= kLastWindowHandle ? kFirstWindowHandle : handle + 1;
}

}  // namespace

fs::path MessagesDir(const fs::path& machine_dir) { return machine_dir / "messages"; }

WindowRecords::WindowRecords(const fs::path& machine_dir)
    : folder_(MessagesDir(machine_dir) / "windows"), counter_(MessagesDir(machine_dir) / "last-handle") {}

fs::path WindowRecords::RecordPath(HWND handle) const { return folder_ / std::to_string(handle); }

HWND WindowRecords::Add(const HostThread& owner, const std::string& class_name, const std::string& caption) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The counter's lock makes handing out handles and sweeping dead records one step at a time.
  UniqueFd counter(open(counter_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!counter.Valid() || flock(counter.Get(), LOCK_EX) != 0) return 0;
  std::string last_text = ReadAll(counter.Get());
  // A newly made counter is empty and gives 0, so the first window of a machine gets
  // kFirstWindowHandle.
  HWND last = HandleOfName(last_text.substr(0, last_text.find('\n')));
  // Sweeping comes before the claim, so that handles of ended threads are free again when Claim
  // looks for one.
  SweepDead();
  WindowRecord record{0, owner, class_name, caption.substr(0, kMaxCaption)};
  HWND handle = Claim(last, Encode(record));
  if (handle != 0) WriteWholeFile(counter.Get(), std::to_string(handle) + "\n");
  return handle;
}

HWND WindowRecords::Claim(HWND last, const std::string& content) const {
  // Written whole under a name no reader looks at, then linked in: a record is never seen half made.
  fs::path draft = folder_ / ".draft";
  {
    // One fixed draft name is enough, because Add calls this with the counter locked and no second
    // writer can be at work.
    UniqueFd fd(open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.Valid() || !WriteWholeFile(fd.Get(), content)) return 0;
  }
  HWND handle = last;
  HWND claimed = 0;
  // Goes round the whole range at most once: 0xFFFE - 0x100 + 1 = 65279 handles.
  for (HWND tries = 0; tries <= kLastWindowHandle - kFirstWindowHandle; ++tries) {
    handle = NextHandle(handle);
    // link fails when the name exists, so testing a handle and taking it are one step.
    if (link(draft.c_str(), RecordPath(handle).c_str()) == 0) {
      claimed = handle;
      break;
    }
    // Only a taken name is worth another try; any other error ends the search with 0.
    if (errno != EEXIST) break;
  }
  unlink(draft.c_str());
  return claimed;
}

void WindowRecords::SweepDead() const {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    HWND handle = HandleOfName(entry.path().filename().string());
    if (handle == 0) continue;
    std::optional<WindowRecord> record = ReadRecord(entry.path(), handle);
    // A record that cannot be read goes too, which frees its handle.
    if (!record || !HostThreadLives(record->owner)) unlink(entry.path().c_str());
  }
}

std::optional<WindowRecord> WindowRecords::Find(HWND handle) const {
  if (handle < kFirstWindowHandle || handle > kLastWindowHandle) return std::nullopt;
  std::optional<WindowRecord> record = ReadRecord(RecordPath(handle), handle);
  if (!record || !HostThreadLives(record->owner)) return std::nullopt;
  return record;
}

std::vector<WindowRecord> WindowRecords::All() const {
  std::vector<HWND> handles;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    if (HWND handle = HandleOfName(entry.path().filename().string())) handles.push_back(handle);
  }
  // A directory lists its entries in no fixed order; sorting by number is what gives FindWindowA
  // and broadcasts a stable order.
  std::sort(handles.begin(), handles.end());
  std::vector<WindowRecord> records;
  for (HWND handle : handles) {
    // Each record is read only now, so a window that ended since the listing is left out.
    if (std::optional<WindowRecord> record = Find(handle)) records.push_back(std::move(*record));
  }
  return records;
}

bool WindowRecords::SetCaption(HWND handle, const std::string& caption) {
  if (handle < kFirstWindowHandle || handle > kLastWindowHandle) return false;
  // The exclusive lock spans both reading and rewriting, so readers, who take a shared lock, wait
  // until the new text is complete.
  UniqueFd fd = OpenLocked(RecordPath(handle), O_RDWR, LOCK_EX);
  if (!fd.Valid()) return false;
  std::optional<WindowRecord> record = Decode(handle, ReadAll(fd.Get()));
  if (!record || !HostThreadLives(record->owner)) return false;
  record->caption = caption.substr(0, kMaxCaption);
  return WriteWholeFile(fd.Get(), Encode(*record));
}

// Needs no lock: a process that already has the file open and then locks it sees the link count 0
// in OpenLocked.
void WindowRecords::Remove(HWND handle) { unlink(RecordPath(handle).c_str()); }

}  // namespace win
