// The install sequence of the 9x family: support files, the driver file OVXGEN.DRV copied into
// the system folder, its own texts read from its string tables, the port in the user profile,
// driver and printer registered with the spooler, and a probe of the new driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"

// The registration's texts: the driver file's strings (or their defaults) and its names.
struct TDriverParams9x {
  std::string portName;        // string 15000, else "PRINTFAX:"
  std::string driverName;      // string 1: the driver's and the printer's name
  std::string comment;         // string 15001
  std::string serverName;      // string 15003
  std::string printProcessor;  // string 15004, else "WinPrint"
  std::string dataType;        // string 15005, else "RAW"
  std::string driverBaseName;  // "OVXGEN"
  std::string driverFileName;  // "OVXGEN.DRV"
  std::string driverFolder;    // where it is installed from, with a closing backslash
};
inline TDriverParams9x DriverParams9x;

// One text of the driver file's string tables.
struct DriverString {
  WORD id;
  std::string text;
  friend bool operator==(const DriverString&, const DriverString&) = default;
};

// Runs the sequence for the driver file (resolved against the current directory). True only
// when every step succeeded and the new driver answered the probe; sets InstallOutcome, and
// MissingFileName with -8090 or -8087.
bool InstallDriver9x(const std::string& driver_file_name);

// Version-aware copy of the driver file into the system folder; raises NotFoundException or
// CantCopyException, each with the driver file's name as message.
void InstallDriverFile9x();

// The non-empty texts of the driver file's string tables in file order, read from its module
// header. Empty for a file without a new-style header; empty with outcome -8090 when the file
// cannot be opened.
std::vector<DriverString> ReadDriverStrings();

// Adds the port to the user profile and registers driver and printer: 0 or an outcome code.
// Raises Exception when the spooler refuses the driver or the printer.
int32_t RegisterPrinter9x();

// Loads the installed driver and tries, about once a second and at most 11 times, to make an
// information context for it; whether one was made.
bool ProbePrinter9x();
