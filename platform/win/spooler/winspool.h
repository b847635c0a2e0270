// The spooler: ports, printer drivers, port monitors and printers of the machine
// (spooler_state.h tells where they live). Every call is for the local machine: a server
// name other than null or empty fails with ERROR_INVALID_NAME. Enumerations put their records
// at the start of the caller's buffer and the texts they point to at its end; a buffer too
// small fails with ERROR_INSUFFICIENT_BUFFER and the size needed in *pcbNeeded.
#pragma once

#include "platform/win/base/win_types.h"

struct PORT_INFO_1A {
  char* pName;
};

struct PORT_INFO_2A {
  char* pPortName;
  char* pMonitorName;
  char* pDescription;
  DWORD fPortType;
  DWORD Reserved;
};

struct DRIVER_INFO_2A {
  DWORD cVersion;
  char* pName;
  char* pEnvironment;
  char* pDriverPath;
  char* pDataFile;
  char* pConfigFile;
};

struct MONITOR_INFO_2A {
  char* pName;
  char* pEnvironment;
  char* pDLLName;
};

struct DEVMODEA;

struct PRINTER_INFO_2A {
  char* pServerName;
  char* pPrinterName;
  char* pShareName;
  char* pPortName;
  char* pDriverName;
  char* pComment;
  char* pLocation;
  DEVMODEA* pDevMode;
  char* pSepFile;
  char* pPrintProcessor;
  char* pDatatype;
  char* pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_4A {
  char* pPrinterName;
  char* pServerName;
  DWORD Attributes;
};

struct PRINTER_INFO_5A {
  char* pPrinterName;
  char* pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;

constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

constexpr DWORD PORT_TYPE_WRITE = 0x0001;

// Levels 1 and 2: every port of every monitor.
BOOL EnumPortsA(const char* pName, DWORD Level, BYTE* pPorts, DWORD cbBuf, DWORD* pcbNeeded,
                DWORD* pcReturned);

// Level 1: the printer-driver folder of an environment (null: the machine's own), without a
// closing backslash. ERROR_INVALID_ENVIRONMENT for one the machine lacks.
BOOL GetPrinterDriverDirectoryA(const char* pName, const char* pEnvironment, DWORD Level,
                                BYTE* pDriverDirectory, DWORD cbBuf, DWORD* pcbNeeded);

// Level 2. The driver, data and configuration files must exist (ERROR_FILE_NOT_FOUND); a driver
// of that name and environment is there already: ERROR_PRINTER_DRIVER_ALREADY_INSTALLED.
BOOL AddPrinterDriverA(const char* pName, DWORD Level, const BYTE* pDriverInfo);

// Level 2. The monitor's file must be a module in the system folder (ERROR_MOD_NOT_FOUND,
// ERROR_BAD_EXE_FORMAT); a null environment is the machine's own. A monitor of that name is
// there already: ERROR_PRINT_MONITOR_ALREADY_INSTALLED.
BOOL AddMonitorA(const char* pName, DWORD Level, const BYTE* pMonitors);

struct PRINTER_DEFAULTSA {
  char* pDatatype;
  DEVMODEA* pDevMode;
  DWORD DesiredAccess;
};

// Opens a printer of the machine by its name (without regard to case); FALSE with
// ERROR_INVALID_PRINTER_NAME when there is none. The defaults are not used.
BOOL OpenPrinterA(const char* pPrinterName, HANDLE* phPrinter, const PRINTER_DEFAULTSA* pDefault);

// Level 2: the open printer's driver in an environment (null: the machine's own), its files
// as full paths. ERROR_UNKNOWN_PRINTER_DRIVER when that environment has no driver of its name.
BOOL GetPrinterDriverA(HANDLE hPrinter, const char* pEnvironment, DWORD Level, BYTE* pDriverInfo, DWORD cbBuf,
                       DWORD* pcbNeeded);

// Level 2: adds a printer and opens it. 0 with the last error set: ERROR_INVALID_PRINTER_NAME,
// ERROR_PRINTER_ALREADY_EXISTS, ERROR_UNKNOWN_PORT (no monitor provides it),
// ERROR_UNKNOWN_PRINTER_DRIVER (none of that name in the machine's own environment),
// ERROR_UNKNOWN_PRINTPROCESSOR, ERROR_INVALID_DATATYPE.
HANDLE AddPrinterA(const char* pName, DWORD Level, const BYTE* pPrinter);
BOOL ClosePrinter(HANDLE hPrinter);

// The printers of the machine in the order they were added, for PRINTER_ENUM_LOCAL or
// PRINTER_ENUM_NAME without a name (there are no connections to list). Levels 2 and 5; level
// 4 on the NT family only.
BOOL EnumPrintersA(DWORD Flags, const char* Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf,
                   DWORD* pcbNeeded, DWORD* pcReturned);
