#include "client/fax_folder.h"

#include "client/unit1.h"
#include "platform/vcl/ini_file.h"

namespace {

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += "\\";
  return folder;
}

}  // namespace

std::string FaxFolder() {
  return WithBackslash(TIniFile(ClientSettingsFile()).ReadString("config", "FaxDir", "D:\\"));
}

std::string FaxFolderDefaultOvx() { return FaxFolder() + "Default.ovx"; }

std::string DefaultOvxIn(const std::string& fax_folder) { return WithBackslash(fax_folder) + "Default.ovx"; }
