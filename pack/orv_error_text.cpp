#include "pack/orv_error_text.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "pack/orv_error_codes.h"
#include "platform/win/kernel/format_message.h"

namespace {

// The text views a string literal, so a row owns no memory and the whole table can be constexpr.
struct ErrorRow {
  int32_t code;
  std::string_view text;
};

// The rows of the codes this program meets, sorted by absolute value.
constexpr ErrorRow kErrorTable[] = {
    {ecOK, "OK"},
    {ecFileNotFound, "File not found"},
    {ecPathNotFound, "Path not found"},
    {ecTooManyFiles, "Too many open files"},
    {ecAccessDenied, "File access denied"},
    {ecInvalidHandle, "Invalid file handle"},
    {ecOutOfMemory, "Insufficient memory"},
    {ecInvalidDrive, "Invalid drive"},
    {ecNoMoreFiles, "No more files"},
    {ecDiskRead, "Attempt to read beyond end of file"},
    {ecDiskFull, "Disk is full"},
    {ecNotAssigned, "File/device not assigned"},
    {ecNotOpen, "File/device not open"},
    {ecNotOpenInput, "File/device not open for input"},
    {ecNotOpenOutput, "File/device not open for output"},
    {ecWriteProtected, "Disk is write-protected"},
    {ecUnknownUnit, "Unknown disk unit"},
    {ecDriveNotReady, "Drive is not ready"},
    {ecUnknownCommand, "Unknown command"},
    {ecCrcError, "Data error"},
    {ecBadStructLen, "Bad request structure length"},
    {ecSeekError, "Seek error"},
    {ecUnknownMedia, "Unknown media type"},
    {ecSectorNotFound, "Disk sector not found"},
    {ecOutOfPaper, "Printer is out of paper"},
    {ecDeviceWrite, "Device write error"},
    {ecDeviceRead, "Device read error"},
    {ecHardwareFailure, "General failure"},
    {ecBadArgument, "Bad argument passed to function"},
    {ecGotQuitMsg, "Got quit message"},
    {ecFaxBadFormat, "File is not an OVX file"},
    {ecBadGraphicsFormat, "Unsupported graphics file format"},
    {ecConvertAbort, "User aborted fax conversion"},
    {ecUnpackAbort, "User aborted fax unpack"},
    {ecCantMakeBitmap, "CreateBitmapIndirect API failure"},
    {ecInvalidPageNumber, "Invalid page number specified for fax"},
    {ecFaxGDIPrintError, "NextBand GDI error in fax print driver"},
    {ecUniAlreadyInstalled, "Unidrv support files already installed"},
    {ecUniCannotGetSysDir, "Cannot determine windows system dir"},
    {ecUniCannotGetWinDir, "Cannot determine windows dir"},
    {ecUniUnknownLayout, "Cannot determine setup file layout"},
    {ecUniCannotInstallFile, "Cannot install Unidrv files to system dir"},
    {ecDrvCopyError, "Error copying printer driver"},
    {ecCannotAddPrinter, "32-bit AddPrinter call failed"},
    {ecDrvBadResources, "Bad/missing resources in driver"},
    {ecDrvDriverNotFound, "Driver file not found"},
    {ecCannotGetPrinterDriverDir, "Cannot determine Win NT printer driver dir"},
    {ecCannotAddPrinterDriver, "AddPrinterDriver API failed"},
    {ecFaxFileChanged, "OVX file changed during the conversion"},
    {ecFaxPageTooLarge, "Fax page too large: more than 65535 lines or 16 MB"},
    {ecImageDamaged, "Image file is damaged or cut short"},
    {ecImageTooLarge, "Image too large to convert"},
    {ecFaxTooManyPages, "Fax would have more than 65535 pages"},
    {ecFaxPageDamaged, "Fax page damaged: a line record runs past the end of the page"},
};

// Negates in unsigned arithmetic because the positive value of INT32_MIN does not fit an int32_t;
// here it becomes 2147483648 without overflow.
constexpr uint32_t AbsoluteValue(int32_t code) {
  return code < 0 ? 0u - static_cast<uint32_t>(code) : static_cast<uint32_t>(code);
}

// Equal neighbours fail as well, so two rows may not share an absolute value: a row for 5 beside
// the one for -5 would stop the build.
constexpr bool SortedByAbsoluteValue() {
  for (size_t i = 1; i < std::size(kErrorTable); ++i) {
    if (AbsoluteValue(kErrorTable[i - 1].code) >= AbsoluteValue(kErrorTable[i].code)) return false;
  }
  return true;
}
static_assert(SortedByAbsoluteValue(), "the lookup halves the table by absolute value");

constexpr size_t kMaxTextLength = 255;

// The system's text on one line: control bytes become blanks and runs of blanks shrink to one.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // blanked like control bytes.
    char byte = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    // A closing CR LF therefore leaves one blank: CR becomes a blank, and LF is dropped because
    // the line already ends in one. A blank at the very start is kept.
    if (byte == ' ' && !line.empty() && line.back() == ' ') continue;
    line += byte;
  }
  return line;
}

std::string SystemText(uint32_t number) {
  char buffer[1024];
  // No insert arguments are passed, so placeholders such as %1 must be left as they are. On
  // failure the length is 0, and the view below is empty whatever the buffer holds.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, number,
                                0, buffer, sizeof buffer, nullptr);
  return OneLine(std::string_view(buffer, length));
}

}  // namespace

std::string ErrorText(int32_t code) {
  uint32_t number = AbsoluteValue(code);
  const ErrorRow* end = std::end(kErrorTable);
  // Finds the first row that is not below the number, which need not be a match: 7 lands on the
  // row of -8. Hence the test for equality below, after the test for the end, where numbers above
  // 8094 land.
  const ErrorRow* row =
      std::lower_bound(std::begin(kErrorTable), end, number,
                       [](const ErrorRow& r, uint32_t wanted) { return AbsoluteValue(r.code) < wanted; });
  std::string text =
      row != end && AbsoluteValue(row->code) == number ? std::string(row->text) : SystemText(number);
  // The table's texts are all far shorter, so only a system message can be cut here.
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}
