#include "platform/win/kernel/format_message.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/win/base/last_error.h"

namespace {

// The text carries its own length, so size checks and copies need no search for a closing zero.
struct SystemMessage {
  DWORD id;
  std::string_view text;
};

// Sorted by number.
constexpr SystemMessage kSystemMessages[] = {
    {0, "The operation completed successfully.\r\n"},
    {1, "Incorrect function.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {4, "The system cannot open the file.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough storage is available to process this command.\r\n"},
    {14, "Not enough storage is available to complete this operation.\r\n"},
    {15, "The system cannot find the drive specified.\r\n"},
    {18, "There are no more files.\r\n"},
    {19, "The media is write protected.\r\n"},
    {21, "The device is not ready.\r\n"},
    {31, "A device attached to the system is not functioning.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {38, "Reached the end of the file.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {109, "The pipe has been ended.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {121, "The semaphore timeout period has expired.\r\n"},
    {122, "The data area passed to a system call is too small.\r\n"},
    {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {124, "The system call level is not correct.\r\n"},
    {126, "The specified module could not be found.\r\n"},
    {145, "The directory is not empty.\r\n"},
    {183, "Cannot create a file when that file already exists.\r\n"},
    {206, "The filename or extension is too long.\r\n"},
    {223, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {230, "The pipe state is invalid.\r\n"},
    {231, "All pipe instances are busy.\r\n"},
    {232, "The pipe is being closed.\r\n"},
    {233, "No process is on the other end of the pipe.\r\n"},
    {234, "More data is available.\r\n"},
    {298, "Too many posts were made to a semaphore.\r\n"},
    {535, "There is a process on other end of the pipe.\r\n"},
    {995,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request.\r\n"},
    {996, "Overlapped I/O event is not in a signaled state.\r\n"},
    {997, "Overlapped I/O operation is in progress.\r\n"},
    {1795, "The specified printer driver is already installed.\r\n"},
    {1796, "The specified port is unknown.\r\n"},
    {1797, "The printer driver is unknown.\r\n"},
    {1798, "The print processor is unknown.\r\n"},
    {1801, "The printer name is invalid.\r\n"},
    {1802, "The printer already exists.\r\n"},
    {1804, "The specified datatype is invalid.\r\n"},
    {1805, "The environment specified is invalid.\r\n"},
    {1813, "The specified resource type cannot be found in the image file.\r\n"},
    {1814, "The specified resource name cannot be found in the image file.\r\n"},
    {3000, "The specified print monitor is unknown.\r\n"},
    {3006, "The specified print monitor has already been installed.\r\n"},
};

// The comparison is strict, so a number entered twice is rejected as well as one out of order.
constexpr bool SortedById() {
  for (size_t i = 1; i < std::size(kSystemMessages); ++i) {
    if (kSystemMessages[i - 1].id >= kSystemMessages[i].id) return false;
  }
  return true;
}
// The binary search below depends on this order; a misplaced entry stops the build instead of
// making some numbers impossible to find.
static_assert(SortedById());

// The search gives the first entry whose number is not below the wanted one, so the number must
// still be compared: 7 lands on the entry for 8 and gives nullptr. A number above 3006 lands on
// the end, which must be ruled out before the entry is read.
const SystemMessage* FindSystemMessage(DWORD id) {
  const SystemMessage* end = std::end(kSystemMessages);
  const SystemMessage* found =
      std::lower_bound(std::begin(kSystemMessages), end, id,
                       [](const SystemMessage& message, DWORD wanted) { return message.id < wanted; });
  return found != end && found->id == id ? found : nullptr;
}

}  // namespace

// The buffer is written only after every check has passed, so a failed call leaves its contents as
// they were.
DWORD FormatMessageA(DWORD flags, const void* /*source*/, DWORD message_id, DWORD /*language_id*/,
                     char* buffer, DWORD size, va_list* /*arguments*/) {
  // The system flag is required and the inserts flag is optional. Masking both out leaves the
  // unsupported bits: 0x1100 leaves 0x100 and is refused.
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 ||
      (flags & ~(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS)) != 0 || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const SystemMessage* message = FindSystemMessage(message_id);
  if (!message) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // Equality fails too, because the closing zero needs a byte of its own: "Access is denied.\r\n"
  // has 19 characters, so a size of 19 is refused and 20 is enough. A size of 0 is refused for
  // every text.
  if (message->text.size() >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, message->text.data(), message->text.size());
  buffer[message->text.size()] = '\0';
  return static_cast<DWORD>(message->text.size());
}

namespace win {

// For a number without a text the inner call replaces the thread's last error, so a caller that
// still needs that value must read it first.
std::string SystemErrorText(DWORD error) {
  char buffer[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                buffer, sizeof buffer, nullptr);
  // Only an unknown number can give 0 here: the flags are valid and 512 bytes hold the longest
  // text in the table.
  if (length == 0) return "error " + std::to_string(error);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace win
