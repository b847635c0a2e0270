// The install sequence of the NT family: raster-driver files, the fax driver's data file in the
// printer-driver folder, the port monitor with its conversion file in the system folder, the
// driver, the monitor and the printer registered with the spooler, and a probe of the printer.
#pragma once

#include <string>

// The registration's texts.
struct TDriverParamsNT {
  std::string portName;
  std::string comment;
  std::string serverName;
  std::string printProcessor;
  std::string dataType;
  std::string sourceFolder;  // where the driver files come from; empty: the current directory
};
inline TDriverParamsNT DriverParamsNT;

// Runs the sequence with the files taken from the source folder. True only when the final probe
// made an information context; sets InstallOutcome, and MissingFileName with -8090.
bool InstallDriverNT(const std::string& source_folder);

// Version-aware copy of one file from the source folder into the target folder; raises
// NotFoundException ("<file> not found") or CantCopyException.
void InstallDriverFileNT(const std::string& file_name, const std::string& target_folder);

// Registers driver, monitor and printer; raises Exception when the spooler refuses one.
void RegisterPrinterNT();

// Loads the driver's data file and tries once to make an information context for the printer;
// whether one was made. Raises Exception when the data file cannot be loaded.
bool ProbePrinterNT();
