#include "client/fax_folder.h"

#include "client/unit1.h"
#include "platform/vcl/ini_file.h"
#include "platform/win/modules/modules.h"

std::string FaxFolderDefaultOvx() {
  char program[260] = {};
  GetModuleFileNameA(0, program, sizeof program);
  return DefaultOvxIn(TIniFile(SettingsFileName(program)).ReadString("config", "FaxDir", "D:\\"));
}

std::string DefaultOvxIn(const std::string& fax_folder) {
  std::string folder = fax_folder;
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  return folder + "Default.ovx";
}
