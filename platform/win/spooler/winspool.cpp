#include "platform/win/spooler/winspool.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/held_file.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile_store.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/ne_module.h"
#include "platform/win/spooler/spooler_state.h"

namespace {

using win::IniText;

// Returns FALSE so that a caller can set the error and leave in one statement. In AddPrinterA the
// same value becomes the handle 0.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool LocalMachine(const char* server) { return !server || !*server; }

// A null text counts as an empty one from here on; building a std::string from a null pointer
// would be undefined.
std::string Text(const char* text) { return text ? text : ""; }

// Texts packed from the end of the caller's buffer; without a buffer it only counts.
class StringArea {
 public:
  explicit StringArea(BYTE* end) : end_(end) {}
  // Each text goes directly below the one before: with the end at offset 100, "Fax" takes 4 bytes
  // with its null and starts at 96. There is no test for room here, so the caller must have
  // measured the same texts first. When only counting, the result is null and the record made with
  // it is of no use.
  char* Put(const std::string& text) {
    bytes_ += static_cast<DWORD>(text.size() + 1);
    if (!end_) return nullptr;
    end_ -= text.size() + 1;
    std::memcpy(end_, text.c_str(), text.size() + 1);
    return reinterpret_cast<char*>(end_);
  }
  DWORD Bytes() const { return bytes_; }

 private:
  // Start of the text placed last, moving down with each Put; null means count only.
  BYTE* end_;
  DWORD bytes_ = 0;
};

// The enumeration's answer: `count` records made by fill(index, strings).
template <typename Info, typename Fill>
BOOL PackInfos(size_t count, Fill fill, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
  // The first pass runs fill only for the lengths of its texts and drops the records. So fill must
  // put the same texts in both passes, or the second would need more or less room than was
  // measured.
  StringArea measure(nullptr);
  for (size_t i = 0; i < count; ++i) fill(i, measure);
  DWORD total = static_cast<DWORD>(count * sizeof(Info)) + measure.Bytes();
  // Set before the size is judged, so the caller learns it on failure as well as on success.
  if (needed) *needed = total;
  if (returned) *returned = 0;
  // An empty list needs no bytes and succeeds even without a buffer.
  if (total > 0 && (!buffer || size < total)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // Texts hang from the end of the whole buffer, not from the size needed, so spare bytes lie
  // between records and texts. With a buffer of exactly `total` bytes the two meet without
  // overlapping.
  StringArea strings(buffer + size);
  for (size_t i = 0; i < count; ++i) {
    Info info = fill(i, strings);
    // Copied as bytes, so the caller's buffer need not be aligned for Info.
    std::memcpy(buffer + i * sizeof(Info), &info, sizeof info);
  }
  if (returned) *returned = static_cast<DWORD>(count);
  return TRUE;
}

// Runs a change of the spooler's state under its lock; the change returns 0 or an error, and
// leaves the state alone when it fails.
DWORD ChangeState(const std::function<DWORD(IniText&)>& change) {
  DWORD error = ERROR_SUCCESS;
  DWORD written = win::ChangeProfile(win::SpoolerStateFile(), [&](IniText& state) {
    // The change works on a copy, which replaces the state only on success. A change that fails
    // halfway therefore leaves no trace.
    IniText changed = state;
    error = change(changed);
    if (error == ERROR_SUCCESS) state = changed;
  });
  // The change's own error comes first, for example ERROR_UNKNOWN_PORT; the result of the file
  // store counts only when the change itself succeeded.
  return error != ERROR_SUCCESS ? error : written;
}

// The spooler's state as it was read, its printers picked out once.
struct Spooler {
  IniText state;
  std::vector<win::SpoolerPrinter> printers;
};

// Read once while the file stays as it was, and shared rather than copied: a print asks the
// spooler a dozen questions.
std::shared_ptr<const Spooler> State() {
  static win::HeldFileValue<std::shared_ptr<const Spooler>> spooler;
  const std::string file = win::SpoolerStateFile();
  return spooler.Get(win::ResolveWinPath(win::ProfileFilePath(file)).host, [&] {
    IniText state = win::ReadProfile(file);
    std::vector<win::SpoolerPrinter> printers = win::SpoolerPrinters(state);
    return std::make_shared<const Spooler>(Spooler{std::move(state), std::move(printers)});
  });
}

// An empty path, which is also what a null pointer becomes in Text, counts as a missing file.
bool FileExists(const std::string& path) { return !path.empty() && rtl::Exists(path); }

// Case does not matter, so "lpt1:" is found as "LPT1:".
bool KnownPort(const IniText& state, const std::string& port) {
  for (const win::SpoolerPort& known : win::SpoolerPorts(state)) {
    if (win::EqualsNoCase(known.name, port)) return true;
  }
  return false;
}

// Stricter than StorableName, which already refuses an empty name: "Fax, second" could be stored
// but is no printer name.
bool ValidPrinterName(const std::string& name) {
  return win::StorableName(name) && name.find_first_of(",\\") == std::string::npos;
}

// Guards both the map and the counter below.
std::mutex handles_mutex;
// Holds the name alone, not the printer's record, so whoever uses a handle looks the printer up in
// the current state.
std::map<HANDLE, std::string> open_printers;  // handle -> printer name
// Grows by 4 for each handle (0x5000, 0x5004, ...). Closing one does not bring its number back, so
// an old handle is not soon mistaken for a new one.
HANDLE next_printer_handle = 0x5000;

HANDLE OpenPrinterHandle(const std::string& name) {
  std::lock_guard lock(handles_mutex);
  HANDLE handle = next_printer_handle;
  next_printer_handle += 4;
  // Opening one printer twice makes two entries, and each has to be closed.
  open_printers[handle] = name;
  return handle;
}

// Returns a copy, so the name stays valid after the lock is gone, even if another thread closes
// the handle.
std::optional<std::string> OpenPrinterName(HANDLE handle) {
  std::lock_guard lock(handles_mutex);
  auto found = open_printers.find(handle);
  if (found == open_printers.end()) return std::nullopt;
  return found->second;
}

// Run this inside ChangeState: the search for a printer of the same name and the adding must see
// the same locked state. The order of the checks decides which error is reported when several
// apply, so a bad name on an unknown port gives ERROR_INVALID_PRINTER_NAME.
DWORD AddPrinterTo(IniText& state, const PRINTER_INFO_2A& info) {
  win::SpoolerPrinter printer;
  printer.serverName = Text(info.pServerName);
  printer.printerName = Text(info.pPrinterName);
  printer.shareName = Text(info.pShareName);
  printer.portName = Text(info.pPortName);
  printer.driverName = Text(info.pDriverName);
  printer.comment = Text(info.pComment);
  printer.printProcessor = Text(info.pPrintProcessor);
  printer.datatype = Text(info.pDatatype);
  printer.attributes = info.Attributes;
  if (!ValidPrinterName(printer.printerName)) return ERROR_INVALID_PRINTER_NAME;
  // These texts may be left out, and StorableName refuses an empty text, hence the test for empty
  // first. Port, driver, print processor and data type are not in the list because they must match
  // known ones below.
  for (const std::string* text : {&printer.serverName, &printer.shareName, &printer.comment}) {
    if (!text->empty() && !win::StorableName(*text)) return ERROR_INVALID_PARAMETER;
  }
  if (win::PrinterExists(state, printer.printerName)) return ERROR_PRINTER_ALREADY_EXISTS;
  if (!KnownPort(state, printer.portName)) return ERROR_UNKNOWN_PORT;
  // The first environment is the machine's own. A driver added only for another environment does
  // not count.
  if (!win::FindDriver(state, win::DriverEnvironments().front().name, printer.driverName)) {
    return ERROR_UNKNOWN_PRINTER_DRIVER;
  }
  if (!win::PrintProcessorKnown(printer.printProcessor)) return ERROR_UNKNOWN_PRINTPROCESSOR;
  if (!win::DatatypeKnown(printer.datatype)) return ERROR_INVALID_DATATYPE;
  win::PutPrinter(state, printer);
  return ERROR_SUCCESS;
}

}  // namespace

BOOL EnumPortsA(const char* pName, DWORD Level, BYTE* pPorts, DWORD cbBuf, DWORD* pcbNeeded,
                DWORD* pcReturned) {
  if (!LocalMachine(pName)) return Fail(ERROR_INVALID_NAME);
  std::vector<win::SpoolerPort> ports = win::SpoolerPorts(State()->state);
  if (Level == 1) {
    return PackInfos<PORT_INFO_1A>(
        ports.size(), [&](size_t i, StringArea& strings) { return PORT_INFO_1A{strings.Put(ports[i].name)}; },
        pPorts, cbBuf, pcbNeeded, pcReturned);
  }
  if (Level == 2) {
    return PackInfos<PORT_INFO_2A>(
        ports.size(),
        [&](size_t i, StringArea& strings) {
          return PORT_INFO_2A{strings.Put(ports[i].name), strings.Put(ports[i].monitor),
                              strings.Put(ports[i].monitor), PORT_TYPE_WRITE, 0};
        },
        pPorts, cbBuf, pcbNeeded, pcReturned);
  }
  return Fail(ERROR_INVALID_LEVEL);
}

BOOL GetPrinterDriverDirectoryA(const char* pName, const char* pEnvironment, DWORD Level,
                                BYTE* pDriverDirectory, DWORD cbBuf, DWORD* pcbNeeded) {
  if (!LocalMachine(pName)) return Fail(ERROR_INVALID_NAME);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::optional<win::DriverEnvironment> environment = win::FindEnvironment(pEnvironment);
  if (!environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  // One more for the closing null, which the copy below takes along.
  DWORD needed = static_cast<DWORD>(environment->folder.size() + 1);
  if (pcbNeeded) *pcbNeeded = needed;
  if (!pDriverDirectory || cbBuf < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, environment->folder.c_str(), needed);
  return TRUE;
}

BOOL AddPrinterDriverA(const char* pName, DWORD Level, const BYTE* pDriverInfo) {
  if (!LocalMachine(pName)) return Fail(ERROR_INVALID_NAME);
  if (Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return Fail(ERROR_INVALID_PARAMETER);
  // The pointer may be read as this record only because the level was checked above.
  const auto& info = *reinterpret_cast<const DRIVER_INFO_2A*>(pDriverInfo);
  std::optional<win::DriverEnvironment> environment = win::FindEnvironment(info.pEnvironment);
  if (!environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  // Takes the name from the environment found, so a null one is stored as the machine's own name.
  // The texts are copied here, before the state is locked.
  win::SpoolerDriver driver{info.cVersion,          Text(info.pName),     environment->name,
                            Text(info.pDriverPath), Text(info.pDataFile), Text(info.pConfigFile)};
  if (!win::StorableName(driver.name)) return Fail(ERROR_INVALID_PARAMETER);
  // All three files are required; a null path fails here too.
  for (const std::string* file : {&driver.driverPath, &driver.dataFile, &driver.configFile}) {
    if (!FileExists(*file)) return Fail(ERROR_FILE_NOT_FOUND);
  }
  DWORD error = ChangeState([&](IniText& state) -> DWORD {
    // Looked up under the same lock as the adding, so two processes cannot both add the driver.
    if (win::FindDriver(state, driver.environment, driver.name))
      return ERROR_PRINTER_DRIVER_ALREADY_INSTALLED;
    win::PutDriver(state, driver);
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL AddMonitorA(const char* pName, DWORD Level, const BYTE* pMonitors) {
  if (!LocalMachine(pName)) return Fail(ERROR_INVALID_NAME);
  if (Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pMonitors) return Fail(ERROR_INVALID_PARAMETER);
  const auto& info = *reinterpret_cast<const MONITOR_INFO_2A*>(pMonitors);
  std::optional<win::DriverEnvironment> environment = win::FindEnvironment(info.pEnvironment);
  if (!environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  win::SpoolerMonitor monitor{Text(info.pName), Text(info.pDLLName), environment->name};
  // The file must be a bare name, since the system folder is put before it below; a separator or a
  // colon would lead elsewhere.
  if (!win::StorableName(monitor.name) || !win::StorableName(monitor.dll) ||
      monitor.dll.find_first_of("\\/:") != std::string::npos) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  DWORD error = ChangeState([&](IniText& state) -> DWORD {
    // Comes before the file is looked at, so adding a monitor again gives this error even if its
    // file has since gone.
    if (win::FindMonitor(state, monitor.name)) return ERROR_PRINT_MONITOR_ALREADY_INSTALLED;
    std::string file = win::CurrentMachine().SystemDir() + "\\" + monitor.dll;
    if (!FileExists(file)) return ERROR_MOD_NOT_FOUND;
    std::string reason;
    // Existing is not enough: the file must also be readable as a module, since its string table
    // is where the ports come from. The reason text is not passed on; the caller gets only the
    // error code.
    if (!win::NeModule::Read(file, &reason)) return ERROR_BAD_EXE_FORMAT;
    win::PutMonitor(state, monitor);
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

HANDLE AddPrinterA(const char* pName, DWORD Level, const BYTE* pPrinter) {
  if (!LocalMachine(pName)) return Fail(ERROR_INVALID_NAME);
  if (Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER);
  const auto& info = *reinterpret_cast<const PRINTER_INFO_2A*>(pPrinter);
  DWORD error = ChangeState([&](IniText& state) { return AddPrinterTo(state, info); });
  if (error != ERROR_SUCCESS) return Fail(error);
  // Reached only once the state has been changed, so a handle is not made for a printer that was
  // refused.
  return OpenPrinterHandle(Text(info.pPrinterName));
}

BOOL OpenPrinterA(const char* pPrinterName, HANDLE* phPrinter, const PRINTER_DEFAULTSA*) {
  if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
  const std::shared_ptr<const Spooler> spooler = State();
  for (const win::SpoolerPrinter& printer : spooler->printers) {
    if (win::EqualsNoCase(printer.printerName, Text(pPrinterName))) {
      *phPrinter = OpenPrinterHandle(printer.printerName);
      return TRUE;
    }
  }
  return Fail(ERROR_INVALID_PRINTER_NAME);
}

BOOL GetPrinterDriverA(HANDLE hPrinter, const char* pEnvironment, DWORD Level, BYTE* pDriverInfo, DWORD cbBuf,
                       DWORD* pcbNeeded) {
  std::optional<std::string> name = OpenPrinterName(hPrinter);
  if (!name) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 2) return Fail(ERROR_INVALID_LEVEL);
  std::optional<win::DriverEnvironment> environment = win::FindEnvironment(pEnvironment);
  if (!environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  const std::shared_ptr<const Spooler> spooler = State();
  std::optional<win::SpoolerDriver> driver;
  for (const win::SpoolerPrinter& printer : spooler->printers) {
    if (win::EqualsNoCase(printer.printerName, *name))
      driver = win::FindDriver(spooler->state, environment->name, printer.driverName);
  }
  if (!driver) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  return PackInfos<DRIVER_INFO_2A>(
      1,
      [&](size_t, StringArea& s) {
        return DRIVER_INFO_2A{driver->version,           s.Put(driver->name),     s.Put(driver->environment),
                              s.Put(driver->driverPath), s.Put(driver->dataFile), s.Put(driver->configFile)};
      },
      pDriverInfo, cbBuf, pcbNeeded, nullptr);
}

BOOL ClosePrinter(HANDLE hPrinter) {
  std::lock_guard lock(handles_mutex);
  // Erasing and testing are one step under the lock, so a second close of the same handle fails.
  if (open_printers.erase(hPrinter) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL EnumPrintersA(DWORD Flags, const char* Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf,
                   DWORD* pcbNeeded, DWORD* pcReturned) {
  if (!LocalMachine(Name)) return Fail(ERROR_INVALID_NAME);
  std::vector<win::SpoolerPrinter> printers;
  if (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) printers = State()->printers;
  auto& p = printers;
  switch (Level) {
    case 2:
      return PackInfos<PRINTER_INFO_2A>(
          p.size(),
          [&](size_t i, StringArea& s) {
            PRINTER_INFO_2A info{};
            info.pServerName = p[i].serverName.empty() ? nullptr : s.Put(p[i].serverName);
            info.pPrinterName = s.Put(p[i].printerName);
            info.pShareName = s.Put(p[i].shareName);
            info.pPortName = s.Put(p[i].portName);
            info.pDriverName = s.Put(p[i].driverName);
            info.pComment = s.Put(p[i].comment);
            info.pLocation = s.Put("");
            info.pSepFile = s.Put("");
            info.pPrintProcessor = s.Put(p[i].printProcessor);
            info.pDatatype = s.Put(p[i].datatype);
            info.pParameters = s.Put("");
            info.Attributes = p[i].attributes;
            info.Priority = 1;
            return info;
          },
          pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
    case 4:
      if (!win::CurrentMachine().Version().nt) break;
      return PackInfos<PRINTER_INFO_4A>(
          p.size(),
          [&](size_t i, StringArea& s) {
            return PRINTER_INFO_4A{s.Put(p[i].printerName), nullptr, p[i].attributes};
          },
          pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
    case 5:
      return PackInfos<PRINTER_INFO_5A>(
          p.size(),
          [&](size_t i, StringArea& s) {
            return PRINTER_INFO_5A{s.Put(p[i].printerName), s.Put(p[i].portName), p[i].attributes, 15000,
                                   45000};
          },
          pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
    default:
      break;
  }
  return Fail(ERROR_INVALID_LEVEL);
}
