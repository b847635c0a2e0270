/*
 * Installs the fax printer on the NT family and reports through InstallOutcome. InstallDriverNT
 * first has the raster-driver files put in place; RegisterPrinterNT then copies the data file and
 * registers driver, monitor and printer, the printer last because it names the driver and the
 * port. A probe has the final word. DriverParamsNT carries the source folder and the texts between
 * the steps, so the folder must be set before a copy and the port name before the printer is
 * registered or probed. Copy failures travel as exceptions that InstallDriverNT turns into outcome
 * codes, while a refusal by the spooler passes on to the caller.
 */
#include "installer/p_drv_in_nt.h"

#include "installer/install_rules.h"
#include "installer/install_state.h"
#include "installer/p_drv_un_nt.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "platform/gdi/gdi.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/system_folders.h"
#include "platform/win/files/version.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/modules.h"
#include "platform/win/modules/ver_install.h"
#include "platform/win/spooler/winspool.h"

namespace {

constexpr char kDriverModelName[] = "QNR ZLW Fax Printer";
constexpr char kPrinterName[] = "OVX Fax Printer";
constexpr char kShareName[] = "shared printer";
constexpr char kEnvironment[] = "Windows NT x86";
constexpr char kDataFile[] = "OVXPDENT.DLL";
constexpr char kRasterDriverFile[] = "RASDD.DLL";
constexpr char kConfigFile[] = "RASDDUI.DLL";
constexpr char kConversionFile[] = "DORIZARU.DLL";
constexpr DWORD kDriverVersionNT = 1;

struct PortMonitor {
  const char* name;
  const char* file;
};
constexpr PortMonitor kMonitorNT3{"OVXMON35", "OVXMON35.DLL"};
constexpr PortMonitor kMonitorLater{"OVXMON40", "OVXMON40.DLL"};

// The file whose source the last copy could not read.
std::string unreadable_file;

std::string Reason(DWORD error) {
  return std::to_string(error) + " (" + ErrorText(static_cast<int32_t>(error)) + ")";
}

// Version 3.51 and lower 3.x versions get the first monitor, and 4.0 fails the major-version test
// and gets the other. The size field must be filled in before the call, which uses it to tell the
// structure's layout. If the query fails, the zeroed fields select the later monitor.
const PortMonitor& MonitorOfThisVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  return info.dwMajorVersion == 3 && info.dwMinorVersion <= 51 ? kMonitorNT3 : kMonitorLater;
}

void RegisterDriver(const std::string& drivers) {
  // The spooler structure takes writable char pointers, so the constants are copied into locals
  // that must outlive the AddPrinterDriverA call.
  std::string name = kDriverModelName, environment = kEnvironment;
  std::string driver_path = drivers + kRasterDriverFile, data_file = drivers + kDataFile,
              config_file = drivers + kConfigFile;
  DRIVER_INFO_2A driver{kDriverVersionNT,   name.data(),      environment.data(),
                        driver_path.data(), data_file.data(), config_file.data()};
  if (!AddPrinterDriverA(nullptr, 2, reinterpret_cast<BYTE*>(&driver))) {
    DWORD error = GetLastError();
    // A driver that is already registered counts as success, so the sequence can be run again.
    if (error != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
      throw Exception("Failed to add printer driver. Reason: " + Reason(error));
    }
  }
}

// Copies the monitor's files unless both are in place; the environment is named only then.
void RegisterMonitor() {
  std::string system = SystemFolder();
  const PortMonitor& monitor = MonitorOfThisVersion();
  // Decided once, before the first copy, so that both tests below agree even though copying
  // changes what is on the disk.
  bool present = rtl::Exists(system + "\\" + kConversionFile) && rtl::Exists(system + "\\" + monitor.file);
  InstallOutcome = ecOK;
  if (!present) InstallDriverFileNT(monitor.file, system);
  std::string name = monitor.name, dll = monitor.file, environment = kEnvironment;
  MONITOR_INFO_2A info{name.data(), nullptr, dll.data()};
  if (!present) {
    InstallDriverFileNT(kConversionFile, system);
    info.pEnvironment = environment.data();
  }
  if (!AddMonitorA(nullptr, 2, reinterpret_cast<BYTE*>(&info))) {
    DWORD error = GetLastError();
    if (error != ERROR_PRINT_MONITOR_ALREADY_INSTALLED) {
      throw Exception("Failed to add printer monitor. Reason: " + Reason(error));
    }
  }
}

void RegisterPrinter() {
  // The structure points straight into the strings of DriverParamsNT, so these must not change
  // until AddPrinterA has returned.
  TDriverParamsNT& params = DriverParamsNT;
  std::string printer_name = kPrinterName, share_name = kShareName, driver_name = kDriverModelName;
  PRINTER_INFO_2A printer{};
  printer.pPrinterName = printer_name.data();
  printer.pShareName = share_name.data();
  printer.pPortName = params.portName.data();
  printer.pDriverName = driver_name.data();
  printer.pComment = params.comment.data();
  printer.pPrintProcessor = params.printProcessor.data();
  printer.pDatatype = params.dataType.data();
  printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  if (HANDLE handle = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) {
    ClosePrinter(handle);
  } else if (DWORD error = GetLastError(); error != ERROR_PRINTER_ALREADY_EXISTS) {
    // The outcome is set before the throw, because InstallDriverNT lets a plain Exception pass
    // without touching it.
    InstallOutcome = ecCannotAddPrinter;
    throw Exception("Failed to add printer. Reason: " + Reason(error));
  }
}

}  // namespace

bool InstallDriverNT(const std::string& source_folder) {
  InstallOutcome = ecOK;
  DriverParamsNT.sourceFolder = source_folder;
  try {
    InstallOutcome = LocateRasddFiles();
    // Raster files that were already there are as good as files just copied. The code is reset
    // because RegisterPrinterNT does nothing unless the outcome is ecOK.
    if (InstallOutcome == ecOK || InstallOutcome == ecUniAlreadyInstalled) {
      InstallOutcome = ecOK;
      RegisterPrinterNT();
    }
  } catch (const NotFoundException&) {
    // The exception's message carries " not found" after the name, so the bare name comes from the
    // variable that InstallDriverFileNT fills before it throws.
    MissingFileName = win::WinFileNameOf(unreadable_file);
    InstallOutcome = ecDrvDriverNotFound;
  } catch (const CantCopyException&) {
    InstallOutcome = ecDrvCopyError;
  }
  // The probe runs only after a clean sequence. When it makes no context the result is false while
  // InstallOutcome stays ecOK, so a caller has to look at the return value as well.
  return InstallOutcome == ecOK && ProbePrinterNT();
}

void InstallDriverFileNT(const std::string& file_name, const std::string& target_folder) {
  char temp_name[260];
  UINT temp_length = sizeof temp_name;
  DWORD result = VerInstallFileA(0, file_name.c_str(), file_name.c_str(), DriverParamsNT.sourceFolder.c_str(),
                                 target_folder.c_str(), nullptr, temp_name, &temp_length);
  // A source older than the installed file, or a target in use, ends the copy without an error,
  // and the file already there stays. This test comes before the one for an unreadable source.
  if (result == 0 || (result & (VIF_SRCOLD | VIF_FILEINUSE)) != 0) return;
  if (result & VIF_CANNOTREADSRC) {
    unreadable_file = file_name;
    throw NotFoundException(file_name + " not found");
  }
  throw CantCopyException("");
}

void RegisterPrinterNT() {
  TDriverParamsNT& params = DriverParamsNT;
  // The texts are filled in before the outcome is tested, so DriverParamsNT holds them even when
  // nothing gets registered.
  params.portName = "PRINTFAX:";
  params.comment = "";
  params.serverName = "";
  params.printProcessor = "WinPrint";
  params.dataType = "RAW";
  if (InstallOutcome != ecOK) return;
  std::string drivers = PrinterDriverFolder();
  InstallOutcome = ecOK;
  char current[256] = "";
  GetCurrentDirectoryA(sizeof current, current);
  // An empty source folder means the current directory. When the data file is not there, the
  // program's own folder becomes the current directory, and it stays so for the whole process
  // after the return.
  if (!rtl::Exists(AddTrailingBackslash(std::string(current)) + kDataFile))
    SetCurrentDirectoryA(ProgramFolder().c_str());
  // The copy comes first because RegisterDriver names this file by its full path in the driver
  // folder.
  InstallDriverFileNT(kDataFile, drivers);
  RegisterDriver(drivers);
  RegisterMonitor();
  RegisterPrinter();
}

bool ProbePrinterNT() {
  std::string data_file = PrinterDriverFolder() + kDataFile;
  HMODULE library = LoadLibraryA(data_file.c_str());
  if (!library) throw Exception("Unable to load driver DLL. Reason:" + std::to_string(GetLastError()));
  // An information context shows that the driver answers without starting a print job. The library
  // stays loaded until the context has been made and deleted.
  HDC context = CreateICA("WINSPOOL", kPrinterName, DriverParamsNT.portName.c_str(), nullptr);
  bool made = context != 0;
  if (made) {
    DeleteDC(context);
    InstallOutcome = ecOK;
  }
  FreeLibrary(library);
  return made;
}
