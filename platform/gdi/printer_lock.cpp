/*
 * Opens one lock file per printer name and polls for an exclusive lock on its byte 0 until the
 * lock is granted, the callback declines or an error occurs. The descriptor stays open after a
 * failed attempt, so a later Take reuses it.
 */
#include "platform/gdi/printer_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/kernel/kernel_names.h"

namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(10);

// The lock file of a printer: one per name, without regard to case.
int OpenLockFile(const std::string& printer) {
  std::optional<std::filesystem::path> folder = win::KernelFolder("printer");
  std::optional<std::string> name = win::EscapedName(win::UpperAscii(printer));
  if (!folder || !name) {
    SetLastError(ERROR_INVALID_NAME);
    return -1;
  }
  int fd = ::open((*folder / *name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) SetLastError(win::ErrorFromErrno(errno));
  return fd;
}

}  // namespace

bool PrinterLock::Take(const std::function<bool()>& go_on) {
  if (!fd_.Valid()) fd_.Reset(OpenLockFile(printer_));
  if (!fd_.Valid()) return false;
  while (!win::LockByte(fd_.Get(), 0, win::LockKind::kExclusive, win::LockWait::kNo)) {
    // EAGAIN and EACCES are the two answers POSIX allows for a lock held elsewhere; waiting cannot
    // cure other errors, so they end the loop.
    if (errno != EAGAIN && errno != EACCES) {
      SetLastError(win::ErrorFromErrno(errno));
      return false;
    }
    if (!go_on()) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    std::this_thread::sleep_for(kWaitStep);
  }
  return true;
}
