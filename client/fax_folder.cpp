#include "client/fax_folder.h"

#include "client/unit1.h"
#include "platform/vcl/ini_file.h"

std::string FaxFolder() {
  std::string folder = TIniFile(ClientSettingsFile()).ReadString("config", "FaxDir", "D:\\");
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  return folder;
}

std::string FaxFolderDefaultOvx() { return FaxFolder() + "Default.ovx"; }
