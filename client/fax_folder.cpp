/*
 * Derives the path from the same settings file that the main window reads at start and writes when
 * it closes.
 */
#include "client/fax_folder.h"

#include "client/unit1.h"
#include "platform/vcl/ini_file.h"
#include "platform/win/modules/modules.h"

std::string FaxFolderDefaultOvx() {
  char program[260] = {};
  GetModuleFileNameA(0, program, sizeof program);
  std::string folder = TIniFile(SettingsFileName(program)).ReadString("config", "FaxDir", "D:\\");
  // "D:\FAX" and "D:\FAX\" both lead to "D:\FAX\Default.ovx".
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  return folder + "Default.ovx";
}
