/*
 * Installs the fax printer on the 9x family from a single driver file. InstallDriver9x splits the
 * file's path into DriverParams9x, has the support files placed and copies the driver;
 * RegisterPrinter9x then reads the printer's texts out of the driver's own string tables and
 * passes them to the spooler, and the probe decides the result. The steps share DriverParams9x and
 * InstallOutcome, so the file names must be set before the copy, and the registration, which sets
 * the port name, must come before the probe. The string reader walks the 16-bit module format with
 * plain file reads instead of loading the module.
 */
#include "installer/p_drv_inst.h"

#include <array>
#include <cstring>

#include "installer/install_rules.h"
#include "installer/install_state.h"
#include "installer/p_drv_uni.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "platform/gdi/gdi.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/system_folders.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/modules.h"
#include "platform/win/modules/ver_install.h"
#include "platform/win/spooler/winspool.h"
#include "platform/win/windows/win_messages.h"

namespace {

// Where the driver file's texts live.
constexpr WORD kDriverNameString = 1;
constexpr WORD kPortNameString = 15000;
constexpr WORD kCommentString = 15001;
constexpr WORD kServerNameString = 15003;
constexpr WORD kPrintProcessorString = 15004;
constexpr WORD kDataTypeString = 15005;

// The parts of the module header the reader uses.
constexpr uint32_t kOldHeaderBytes = 62;
// A relocation table offset of 0x40 or more in the old header marks a file that also has a new
// header; the position of that header stands at 0x3C.
constexpr uint32_t kRelocationOffsetByte = 0x18;
constexpr uint8_t kNewHeaderMinimum = 0x40;
constexpr uint32_t kNewHeaderOffsetField = 0x3C;
constexpr uint32_t kNewHeaderBytes = 38;
constexpr uint32_t kResourceTableField = 0x24;
// Resource type 6, string table, with the high bit that marks a numeric type instead of a name.
constexpr WORD kStringTableType = 0x8006;
constexpr uint32_t kTypeReservedBytes = 4;
constexpr uint32_t kResourceEntryBytes = 12;
constexpr unsigned kStringsPerTable = 16;

constexpr DWORD kDriverVersion9x = 0x400;
constexpr UINT kProbeTimerMilliseconds = 1000;
constexpr uint8_t kProbeMostTicks = 10;

// Low byte first: the bytes 0x40 0x01 give 0x0140.
WORD Word16(const uint8_t* bytes) { return static_cast<WORD>(bytes[0] | bytes[1] << 8); }

// The first match wins when an id occurs twice. The reader stores no empty texts, so an empty
// string in the file yields the fallback too.
std::string Lookup(const std::vector<DriverString>& strings, WORD id, const std::string& fallback) {
  for (const DriverString& string : strings) {
    if (string.id == id) return string.text;
  }
  return fallback;
}

void EnumeratePorts() {
  alignas(8) BYTE ports[256];
  DWORD needed = 0, returned = 0;
  EnumPortsA(nullptr, 1, ports, sizeof ports, &needed, &returned);
}

// Reads the 16 texts of one string table at the file position; false on a read error.
bool ReadStringTable(rtl::File& file, uint32_t position, WORD table_id, std::vector<DriverString>& strings) {
  if (rtl::Seek(file, position) != 0) return false;
  // Table ids count from 1 and carry the high bit. For example 0x83AA is block 938, and 937 * 16 =
  // 14992 is its first string, which makes the port name, 15000, the text at index 8.
  WORD first = static_cast<WORD>(((table_id & 0x7FFF) - 1) * kStringsPerTable);
  for (unsigned index = 0; index < kStringsPerTable; ++index) {
    // Each text is a length byte and then that many characters without a terminator, at most 255,
    // so it fits the buffer. An empty slot still counts in the numbering. A text that is cut short
    // is dropped, but the ones before it stay in the list.
    uint8_t length = 0;
    char text[256];
    if (rtl::Read(file, &length, 1) != 0 || rtl::Read(file, text, length) != 0) return false;
    if (length > 0) strings.push_back({static_cast<WORD>(first + index), std::string(text, length)});
  }
  return true;
}

// Walks the resource table from the alignment shift on; stops at its end or a read error.
void ReadResourceTable(rtl::File& file, std::vector<DriverString>& strings) {
  uint8_t shift_bytes[2];
  if (rtl::Read(file, shift_bytes, 2) != 0) return;
  WORD shift = Word16(shift_bytes);
  for (;;) {
    // A type block is the type and the entry count (4 bytes), 4 reserved bytes and 12 bytes for
    // each entry. The position is taken after the first 4 bytes, so a foreign block with one entry
    // is passed by moving on 4 + 12 = 16 bytes.
    uint8_t type[4];
    uint32_t at = 0;
    if (rtl::Read(file, type, sizeof type) != 0 || rtl::Position(file, &at) != 0) return;
    WORD type_id = Word16(type), count = Word16(type + 2);
    // A zero type ends the table.
    if (type_id == 0) return;
    if (type_id != kStringTableType) {
      if (rtl::Seek(file, at + kTypeReservedBytes + kResourceEntryBytes * count) != 0) return;
      continue;
    }
    if (rtl::Seek(file, at + kTypeReservedBytes) != 0) return;
    for (WORD entry = 0; entry < count; ++entry) {
      uint8_t resource[kResourceEntryBytes];
      // The place of the next entry is kept because ReadStringTable moves the file to the texts;
      // without the seek back, the loop would read texts as entries.
      uint32_t next = 0;
      if (rtl::Read(file, resource, sizeof resource) != 0 || rtl::Position(file, &next) != 0) return;
      // The offset is stored in units of 1 << shift: 0x10 with a shift of 4 is 0x100. A shift of
      // 32 or more becomes UINT64_MAX, which the range test below rejects, and this also avoids
      // shifts of 64 and more, which the language leaves undefined.
      uint64_t data = shift < 32 ? uint64_t{Word16(resource)} << shift : UINT64_MAX;
      if (data > UINT32_MAX ||
          !ReadStringTable(file, static_cast<uint32_t>(data), Word16(resource + 6), strings) ||
          rtl::Seek(file, next) != 0) {
        return;
      }
    }
  }
}

// The probe's state, shared by its loop and its timer callback on the GUI thread.
uint8_t probe_ticks = 0;
HDC probe_context = 0;

// Called by the message pump in ProbePrinter9x when the timer fires. The loop there tests the
// context after each message, because another tick would overwrite one already made.
void ProbeTick(HWND, UINT, UINT_PTR, DWORD) {
  ++probe_ticks;
  probe_context =
      CreateICA(DriverParams9x.driverBaseName.c_str(), "", DriverParams9x.portName.c_str(), nullptr);
}

}  // namespace

bool InstallDriver9x(const std::string& driver_file_name) {
  // The path is made full before it is split, so that a bare file name also gives a folder to copy
  // from.
  std::string path = win::FullWinPath(driver_file_name);
  DriverParams9x.driverFileName = win::WinFileNameOf(path);
  DriverParams9x.driverBaseName = FileBaseName(path);
  DriverParams9x.driverFolder = win::WinFolderOf(path);
  InstallOutcome = LocateUniDrvFiles();
  try {
    if (InstallOutcome != ecOK && InstallOutcome != ecUniAlreadyInstalled) return false;
    // Support files that were already installed are a success, but their code must be reset, since
    // RegisterPrinter9x stops on anything other than ecOK.
    InstallOutcome = ecOK;
    InstallDriverFile9x();
    if (InstallOutcome != ecOK || RegisterPrinter9x() != 0) return false;
    return ProbePrinter9x();
  } catch (const NotFoundException& e) {
    // InstallDriverFile9x throws with the bare file name as the message, so it can be used
    // directly.
    MissingFileName = e.Message;
    InstallOutcome = ecDrvDriverNotFound;
  } catch (const CantCopyException& e) {
    MissingFileName = e.Message;
    InstallOutcome = ecDrvCopyError;
  }
  return false;
}

void InstallDriverFile9x() {
  char system_folder[260];
  GetSystemDirectoryA(system_folder, sizeof system_folder);
  char temp_name[260];
  UINT temp_length = sizeof temp_name;
  const std::string& name = DriverParams9x.driverFileName;
  DWORD result = VerInstallFileA(0, name.c_str(), name.c_str(), DriverParams9x.driverFolder.c_str(),
                                 system_folder, nullptr, temp_name, &temp_length);
  // An older source or a target in use is accepted, and the driver already in the system folder
  // stays.
  if (result == 0 || (result & (VIF_SRCOLD | VIF_FILEINUSE)) != 0) return;
  if (result & VIF_CANNOTREADSRC) throw NotFoundException(name);
  throw CantCopyException(name);
}

std::vector<DriverString> ReadDriverStrings() {
  std::vector<DriverString> strings;
  rtl::File file;
  // The texts come from the file in the install folder. The one in the system folder may differ,
  // since the copy leaves a newer driver alone.
  if (rtl::Open(file, DriverParams9x.driverFolder + DriverParams9x.driverFileName, rtl::FileMode::kRead) !=
      0) {
    MissingFileName = DriverParams9x.driverFileName;
    InstallOutcome = ecDrvDriverNotFound;
    return strings;
  }
  uint8_t old_header[kOldHeaderBytes];
  uint8_t new_header[kNewHeaderBytes];
  // The 62 bytes end with the two at 0x3C, the last field needed. A shorter file, or one with an
  // offset such as 0x3F, gives no texts and leaves the outcome as it was.
  if (rtl::Read(file, old_header, sizeof old_header) != 0 ||
      old_header[kRelocationOffsetByte] < kNewHeaderMinimum) {
    rtl::Close(file);
    return strings;
  }
  // The resource table's offset counts from the new header, not from the start of the file: a
  // header at 0x40 with an offset of 0x40 puts the table at 0x80.
  uint32_t new_header_at = Word16(old_header + kNewHeaderOffsetField);
  if (rtl::Seek(file, new_header_at) == 0 && rtl::Read(file, new_header, sizeof new_header) == 0 &&
      rtl::Seek(file, new_header_at + Word16(new_header + kResourceTableField)) == 0) {
    ReadResourceTable(file, strings);
  }
  rtl::Close(file);
  return strings;
}

int32_t RegisterPrinter9x() {
  std::vector<DriverString> strings = ReadDriverStrings();
  EnumeratePorts();
  TDriverParams9x& params = DriverParams9x;
  params.portName = Lookup(strings, kPortNameString, "PRINTFAX:");
  params.driverName = Lookup(strings, kDriverNameString, "");
  params.comment = Lookup(strings, kCommentString, "");
  params.serverName = Lookup(strings, kServerNameString, "");
  params.printProcessor = Lookup(strings, kPrintProcessorString, "WinPrint");
  params.dataType = Lookup(strings, kDataTypeString, "RAW");
  strings.clear();
  // This is where an unreadable driver file ends the registration: ReadDriverStrings has then set
  // the outcome and returned no texts.
  if (InstallOutcome != ecOK) return InstallOutcome;
  // The port name has a default, so it is a missing string 1 that leads here, before the profile
  // or the spooler has been changed.
  if (params.portName.empty() || params.driverName.empty()) {
    InstallOutcome = ecDrvBadResources;
    return ecDrvBadResources;
  }

  // The port becomes a key with an empty value. The call with three nulls makes Windows write out
  // its cached profile, so that programs which reread the section on the broadcast find the new
  // port.
  WriteProfileStringA("Ports", params.portName.c_str(), "");
  WriteProfileStringA(nullptr, nullptr, nullptr);
  SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("Ports"));
  EnumeratePorts();

  std::string driver_path = PrinterDriverFolder() + params.driverFileName;
  std::string environment = "Windows 4.0";
  // One file serves as driver, data file and configuration file, so the same path is given three
  // times.
  DRIVER_INFO_2A driver{kDriverVersion9x,   params.driverName.data(), environment.data(),
                        driver_path.data(), driver_path.data(),       driver_path.data()};
  if (!AddPrinterDriverA(nullptr, 2, reinterpret_cast<BYTE*>(&driver))) {
    DWORD error = GetLastError();
    if (error != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
      throw Exception("Failed to add printer driver. Reason: " + std::to_string(error));
    }
  }

  PRINTER_INFO_2A printer{};
  printer.pServerName = params.serverName.data();
  printer.pPrinterName = params.driverName.data();
  printer.pPortName = params.portName.data();
  printer.pDriverName = params.driverName.data();
  printer.pComment = params.comment.data();
  printer.pPrintProcessor = params.printProcessor.data();
  printer.pDatatype = params.dataType.data();
  if (HANDLE handle = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) {
    ClosePrinter(handle);
  } else if (DWORD error = GetLastError(); error != ERROR_PRINTER_ALREADY_EXISTS) {
    InstallOutcome = ecCannotAddPrinter;
    throw Exception("Failed to add printer. Reason: " + std::to_string(error) + " (" +
                    ErrorText(static_cast<int32_t>(error)) + ")");
  }
  return 0;
}

bool ProbePrinter9x() {
  std::string library_path = AddTrailingBackslash(SystemFolder()) + DriverParams9x.driverFileName;
  HMODULE library = LoadLibraryA(library_path.c_str());
  // Values up to 32 are load errors, not handles. Returning here is clean, as no timer has been
  // started yet.
  if (library <= 32) return false;
  probe_ticks = 0;
  probe_context = 0;
  UINT_PTR timer = SetTimer(0, 0, kProbeTimerMilliseconds, ProbeTick);
  // A quit message means the program is ending: the probe waits no longer.
  bool quitting = false;
  // Ticks 1 to 10 keep the loop going and the 11th ends it, so a driver that never answers costs
  // about 11 seconds. The callback runs only while messages are pumped, so the loop cannot simply
  // sleep.
  while (probe_ticks <= kProbeMostTicks && !probe_context && !quitting)
    quitting = win::PumpOneMessage() == win::PumpResult::kQuit;
  // Without this the program's later message loops would go on calling ProbeTick and making
  // contexts that nobody deletes.
  KillTimer(0, timer);
  bool made = probe_context != 0;
  if (made) {
    DeleteDC(probe_context);
    InstallOutcome = ecOK;
  }
  FreeLibrary(library);
  return made;
}
