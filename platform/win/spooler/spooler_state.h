// What the spooler of a machine knows: the environments and their printer-driver folders, the
// print processor, the port monitors with the ports they provide, and the drivers, monitors and
// printers added to it. Added ones live in SPOOLER.INI in the Windows folder, changed as one
// file under a lock (profile_store.h), so every process of the machine sees one spooler.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"
#include "platform/win/files/ini_text.h"

namespace win {

std::string SpoolerStateFile();

struct DriverEnvironment {
  std::string name;    // "Windows 4.0", "Windows NT x86"
  std::string folder;  // its printer-driver folder, without closing backslash
};
// The environments of the machine, its own first.
std::vector<DriverEnvironment> DriverEnvironments();
// A null or empty name is the machine's own environment; nothing for an unknown one.
std::optional<DriverEnvironment> FindEnvironment(const char* name);

// The monitor that every machine has: its ports are the keys of [Ports] in WIN.INI.
inline constexpr char kLocalPortMonitor[] = "Local Port";
// An added port monitor's module lists the ports it provides as texts 1, 2, ... of its string
// table, up to the first number it lacks.
constexpr WORD kFirstMonitorPortText = 1;

struct SpoolerPort {
  std::string name;
  std::string monitor;
};
// Every port of every monitor: the local ones first, then those of the added monitors in the
// order they were added.
std::vector<SpoolerPort> SpoolerPorts(const IniText& state);

// The print processor of the machine and the data types it takes.
inline constexpr char kPrintProcessor[] = "WinPrint";
bool PrintProcessorKnown(const std::string& name);
bool DatatypeKnown(const std::string& datatype);

struct SpoolerMonitor {
  std::string name, dll, environment;
};
struct SpoolerDriver {
  DWORD version = 0;
  std::string name, environment, driverPath, dataFile, configFile;
};
struct SpoolerPrinter {
  std::string serverName, printerName, shareName, portName, driverName, comment, printProcessor, datatype;
  DWORD attributes = 0;
};

// Names that the state file can hold: not empty, no line breaks or other control characters,
// no ']'.
bool StorableName(const std::string& name);

std::optional<SpoolerMonitor> FindMonitor(const IniText& state, const std::string& name);
void PutMonitor(IniText& state, const SpoolerMonitor& monitor);

std::optional<SpoolerDriver> FindDriver(const IniText& state, const std::string& environment,
                                        const std::string& name);
void PutDriver(IniText& state, const SpoolerDriver& driver);

bool PrinterExists(const IniText& state, const std::string& name);
void PutPrinter(IniText& state, const SpoolerPrinter& printer);
// Every printer in the order it was added.
std::vector<SpoolerPrinter> SpoolerPrinters(const IniText& state);

}  // namespace win
