#include <string>

#include "fuzz/fuzz_entries.h"
#include "platform/win/files/ini_text.h"

// Reads every value, then changes the file as the programs do: a value set, a key and a
// section removed, the text written back and read again.
void FuzzProfile(const uint8_t* data, size_t size) {
  win::IniText ini(std::string(reinterpret_cast<const char*>(data), size));
  std::string first_section;
  for (const std::string& section : ini.Sections()) {
    if (first_section.empty()) first_section = section;
    for (const std::string& key : ini.Keys(section)) ini.Get(section, key);
  }
  ini.Set("config", "FaxDir", "D:\\Fax");
  ini.Set(first_section, "ShellHandle", "");
  ini.Remove("Settings", "ShellName");
  ini.RemoveSection(first_section);
  win::IniText again(ini.Text());
  again.Get("config", "FaxDir");
}
