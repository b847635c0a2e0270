/*
 * Keeps the spooler's monitors, drivers and printers as sections of an INI text, one section per
 * object, with the object's name in the section name. The Put functions write an object's keys and
 * the lookups read the same keys back, taking one particular key as the sign that the object
 * exists. They work on the IniText handed to them and do not save it, so loading and storing are
 * up to the caller. Ports are not kept there: they are gathered on each call from WIN.INI and from
 * the string tables of the monitors' modules.
 */
#include "platform/win/spooler/spooler_state.h"

#include <cstdlib>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile_store.h"
#include "platform/win/modules/ne_module.h"

namespace win {

namespace {

// Kept as arrays, not pointers, so that sizeof less 1 gives the prefix length: "Monitor:" takes 9
// bytes with its terminator, and 8 are cut off.
constexpr char kMonitorPrefix[] = "Monitor:";
constexpr char kDriverPrefix[] = "Driver:";
constexpr char kPrinterPrefix[] = "Printer:";

// The environment is part of the section name, so one driver name can be stored once per
// environment, as in "Driver:Windows 4.0:Name".
std::string DriverSection(const std::string& environment, const std::string& name) {
  return kDriverPrefix + environment + ":" + name;
}

// Values are kept in quotes, so that blanks at their ends survive the profile's trimming.
void SetValue(IniText& state, const std::string& section, const std::string& key, const std::string& value) {
  state.Set(section, key, "\"" + value + "\"");
}

std::string Value(const IniText& state, const std::string& section, const std::string& key) {
  return state.Get(section, key).value_or("");
}

// Text that does not start with a number, the empty string included, gives 0, so a missing key
// reads as 0.
DWORD Number(const std::string& text) { return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10)); }

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Reads the module's strings from kFirstMonitorPortText upwards and stops at the first id that has
// none, so a gap in the ids ends the list. A module that cannot be read gives no ports, and the
// reason is dropped.
std::vector<std::string> MonitorPorts(const std::string& dll) {
  std::string reason;
  std::optional<NeModule> module = NeModule::Read(CurrentMachine().SystemDir() + "\\" + dll, &reason);
  std::vector<std::string> ports;
  if (!module) return ports;
  for (WORD id = kFirstMonitorPortText;; ++id) {
    std::optional<std::string> port = module->String(id);
    if (!port) break;
    ports.push_back(*port);
  }
  return ports;
}

}  // namespace

std::string SpoolerStateFile() { return CurrentMachine().WindowsDir() + "\\SPOOLER.INI"; }

// The first entry is the default that FindEnvironment returns when no name is given, so the order
// matters. A machine that is not NT has just the one environment, with its drivers straight in the
// system folder.
std::vector<DriverEnvironment> DriverEnvironments() {
  const Machine& machine = CurrentMachine();
  if (!machine.Version().nt) return {{"Windows 4.0", machine.SystemDir()}};
  std::string drivers = machine.SystemDir() + "\\spool\\drivers";
  return {{"Windows NT x86", drivers + "\\w32x86"}, {"Windows 4.0", drivers + "\\win40"}};
}

// Null and empty both mean the default environment; an unknown name gives nothing.
std::optional<DriverEnvironment> FindEnvironment(const char* name) {
  std::vector<DriverEnvironment> environments = DriverEnvironments();
  if (!name || !*name) return environments.front();
  for (const DriverEnvironment& environment : environments) {
    if (EqualsNoCase(environment.name, name)) return environment;
  }
  return std::nullopt;
}

// The local ports come first, then those of each stored monitor in section order. Nothing removes
// duplicates, so a port offered by two sources is listed twice.
std::vector<SpoolerPort> SpoolerPorts(const IniText& state) {
  std::vector<SpoolerPort> ports;
  for (const std::string& port : ReadProfile("WIN.INI").Keys("Ports"))
    ports.push_back({port, kLocalPortMonitor});
  for (const std::string& section : state.Sections()) {
    if (!StartsWith(section, kMonitorPrefix)) continue;
    std::string monitor = section.substr(sizeof kMonitorPrefix - 1);
    for (const std::string& port : MonitorPorts(Value(state, section, "Driver")))
      ports.push_back({port, monitor});
  }
  return ports;
}

bool PrintProcessorKnown(const std::string& name) { return EqualsNoCase(name, kPrintProcessor); }

bool DatatypeKnown(const std::string& datatype) {
  for (const char* known : {"RAW", "TEXT", "EMF"}) {
    if (EqualsNoCase(datatype, known)) return true;
  }
  return false;
}

// Names end up in section headers, where a ']' or a line break would cut the header short. The Put
// functions do not check this, so ask here before storing. The cast lets bytes from 0x80 up pass;
// as signed chars they would be negative and count as control characters.
bool StorableName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == ']') return false;
  }
  return true;
}

std::optional<SpoolerMonitor> FindMonitor(const IniText& state, const std::string& name) {
  // The local port monitor is built in and needs no section, so it is found even in an empty
  // state, with no module and no environment.
  if (EqualsNoCase(name, kLocalPortMonitor)) return SpoolerMonitor{kLocalPortMonitor, "", ""};
  std::string section = kMonitorPrefix + name;
  if (!state.Get(section, "Driver")) return std::nullopt;
  return SpoolerMonitor{name, Value(state, section, "Driver"), Value(state, section, "Environment")};
}

void PutMonitor(IniText& state, const SpoolerMonitor& monitor) {
  std::string section = kMonitorPrefix + monitor.name;
  SetValue(state, section, "Driver", monitor.dll);
  SetValue(state, section, "Environment", monitor.environment);
}

std::optional<SpoolerDriver> FindDriver(const IniText& state, const std::string& environment,
                                        const std::string& name) {
  std::string section = DriverSection(environment, name);
  // "Version" marks a stored driver, so PutDriver has to go on writing it. The name and
  // environment returned are in the caller's spelling.
  if (!state.Get(section, "Version")) return std::nullopt;
  SpoolerDriver driver;
  driver.version = Number(Value(state, section, "Version"));
  driver.name = name;
  driver.environment = environment;
  driver.driverPath = Value(state, section, "DriverPath");
  driver.dataFile = Value(state, section, "DataFile");
  driver.configFile = Value(state, section, "ConfigFile");
  return driver;
}

void PutDriver(IniText& state, const SpoolerDriver& driver) {
  std::string section = DriverSection(driver.environment, driver.name);
  SetValue(state, section, "Version", std::to_string(driver.version));
  SetValue(state, section, "DriverPath", driver.driverPath);
  SetValue(state, section, "DataFile", driver.dataFile);
  SetValue(state, section, "ConfigFile", driver.configFile);
}

// "DriverName" is the key that marks a printer as present; PutPrinter writes it each time.
bool PrinterExists(const IniText& state, const std::string& name) {
  return state.Get(kPrinterPrefix + name, "DriverName").has_value();
}

// The printer's name is stored only in the section name. SpoolerPrinters reads back the same keys,
// so a new field has to be added in both places.
void PutPrinter(IniText& state, const SpoolerPrinter& printer) {
  std::string section = kPrinterPrefix + printer.printerName;
  SetValue(state, section, "ServerName", printer.serverName);
  SetValue(state, section, "ShareName", printer.shareName);
  SetValue(state, section, "PortName", printer.portName);
  SetValue(state, section, "DriverName", printer.driverName);
  SetValue(state, section, "Comment", printer.comment);
  SetValue(state, section, "PrintProcessor", printer.printProcessor);
  SetValue(state, section, "Datatype", printer.datatype);
  SetValue(state, section, "Attributes", std::to_string(printer.attributes));
}

std::vector<SpoolerPrinter> SpoolerPrinters(const IniText& state) {
  std::vector<SpoolerPrinter> printers;
  for (const std::string& section : state.Sections()) {
    if (!StartsWith(section, kPrinterPrefix)) continue;
    SpoolerPrinter printer;
    // Cuts the prefix off by length, since StartsWith ignores case and the stored prefix may be
    // spelled differently. "Printer:Fax" gives "Fax".
    printer.printerName = section.substr(sizeof kPrinterPrefix - 1);
    printer.serverName = Value(state, section, "ServerName");
    printer.shareName = Value(state, section, "ShareName");
    printer.portName = Value(state, section, "PortName");
    printer.driverName = Value(state, section, "DriverName");
    printer.comment = Value(state, section, "Comment");
    printer.printProcessor = Value(state, section, "PrintProcessor");
    printer.datatype = Value(state, section, "Datatype");
    // Stored as decimal text by PutPrinter; a section without the key gives 0 and the printer is
    // still listed.
    printer.attributes = Number(Value(state, section, "Attributes"));
    printers.push_back(printer);
  }
  return printers;
}

}  // namespace win
