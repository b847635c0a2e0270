// The universal printer driver's support files on the 9x family: unidrv.dll, unidrv.hlp and
// iconlib.dll in the system folder, taken from a folder beside the program or from the
// installation cabinets that the setup layout lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/base/win_types.h"

// Where one support file comes from, as the setup layout tells.
struct SupportFileSource {
  std::string setupValue;       // its value in [SourceDisksFiles] of LAYOUT.INF
  uint8_t diskNumber;           // word 1 of that value, low 8 bits
  std::string diskDescription;  // word 1 of the disk's value in [SourceDisksNames]
  std::string cabinetName;      // word 2 of it, or the plain file's own name
};

// Makes sure the support files are in the system folder: 0 when they are now, -8080 when they
// were already, or -8081, -8082, -8083, -8085. Asks the user for the installation cabinet when
// the folder beside the program lacks unidrv.dll.
int32_t LocateUniDrvFiles();

// Copies the plain file (a source path ending in the file name) into the system folder, or
// extracts the file from the cabinet. True when the copy succeeded or the extractor started.
bool CopyOrExtract(const std::string& source_path, const std::string& file_name);

// Runs the program with the arguments (appended as they are) in a console of its own and waits
// for it: its exit code, or -1 when it cannot be started.
int RunHiddenAndWait(const std::string& program, const std::string& arguments, WORD show_command);
