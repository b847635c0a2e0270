#include "driver/driver_settings.h"

#include <cstdlib>

#include "ovx/notification_protocol.h"
#include "platform/win/files/profile.h"

namespace {

std::string ReadText(const char* key, const char* default_value) {
  // Values are cut to 255 characters plus the terminator.
  char value[256] = {};
  GetPrivateProfileStringA(kDriverSettingsSection, key, default_value, value, sizeof value,
                           kDriverSettingsFile);
  return value;
}

}  // namespace

uint16_t ReadShellHandle() {
  std::string text = ReadText("ShellHandle", "-1");
  char* end = nullptr;
  long handle = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol stops at the terminator, so *end alone would accept it
  // as handle 0. Text such as "12x" fails on the leftover "x".
  if (text.empty() || *end != '\0') return kNoShellWindow;
  return static_cast<uint16_t>(handle);
}

std::string ReadShellName() { return ReadText("ShellName", "C:\\DEFAULT.OVX"); }

void ClearShellRegistration() {
  WritePrivateProfileStringA(kDriverSettingsSection, "ShellHandle", "", kDriverSettingsFile);
  WritePrivateProfileStringA(kDriverSettingsSection, "ShellName", "", kDriverSettingsFile);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, kDriverSettingsFile);
}

std::string ReadAutoExec() { return ReadText(kAutoExecKey, ""); }

int ReadTimeout() {
  return static_cast<int>(
      GetPrivateProfileIntA(kDriverSettingsSection, "Timeout", 1024, kDriverSettingsFile));
}
