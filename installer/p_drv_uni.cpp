/*
 * Gets the unidrv support files onto a 9x machine and reports the outcome as a code.
 * LocateUniDrvFiles decides from the system folder and the setup files whether anything must be
 * fetched, then reads from LAYOUT.INF which disk and cabinet hold each file. The fetches run in a
 * fixed order and share one chosen path, so a later file is first sought where the one before was
 * found, and SourcePrompt asks the user when that fails. CopyOrExtract does each transfer and
 * leaves cabinets to an extractor started through RunHiddenAndWait.
 */
#include "installer/p_drv_uni.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "installer/install_rules.h"
#include "pack/orv_error_codes.h"
#include "platform/win/base/ascii.h"
#include "platform/win/files/file_copy.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/system_folders.h"
#include "platform/win/files/version.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/process.h"
#include "platform/win/kernel/shell.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/modules/modules.h"
#include "platform/win/windows/common_dialogs.h"
#include "platform/win/windows/message_box.h"

namespace {

constexpr UINT kFolderBufferSize = 256;
// One less than the 256-byte buffers, so a text cut to it leaves room for the closing NUL.
constexpr size_t kTextLimit = 255;

struct SupportFile {
  const char* name;
  uint8_t defaultDisk;  // when the layout gives no number for it
};
// LocateUniDrvFiles pairs these entries with its fetches by position, so their order must stay.
constexpr std::array<SupportFile, 3> kSupportFiles = {
    {{"unidrv.dll", 13}, {"unidrv.hlp", 17}, {"iconlib.dll", 12}}};

// Word `index` (from 1) of the text split at any of the delimiters; empty beyond the last.
std::string Word(const std::string& text, int index, const char* delimiters) {
  size_t at = 0;
  for (int word = 1;; ++word) {
    // A run of delimiters counts as one. Split at comma and quote, "Disk
    // Forty-Four",WIN98_13.CAB,0 has Disk Forty-Four as word 1 and WIN98_13.CAB as word 2.
    at = text.find_first_not_of(delimiters, at);
    if (at == std::string::npos) return "";
    size_t end = text.find_first_of(delimiters, at);
    if (word == index) return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) return "";
    at = end;
  }
}

// A decimal integer of 32 bits, or nothing.
std::optional<long> DecimalNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long number = std::strtol(text.c_str(), &end, 10);
  // strtol skips leading blanks and stops at the first odd character; both are refused here, so
  // 12x gives nothing. The bounds matter where long has 64 bits.
  if (*end != '\0' || errno == ERANGE || std::isspace(static_cast<unsigned char>(text[0])) ||
      number < INT32_MIN || number > INT32_MAX) {
    return std::nullopt;
  }
  return number;
}

std::string ProfileValue(const std::string& file, const char* section, const std::string& key) {
  // A missing key or file gives the empty default, and a value is cut at 255 characters. The call
  // drops quotes around a whole value, so the signature is compared without them.
  char value[256];
  GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof value, file.c_str());
  return value;
}

std::string Cut(const std::string& text) { return text.substr(0, kTextLimit); }

// A word of a command line: the platform's short paths hold no blanks, ours may.
std::string CommandWord(const std::string& text) {
  return text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
}

// The open-file dialog that asks for a support file's source, reused for every prompt.
class SourcePrompt {
 public:
  SourcePrompt() {
    dialog_.lStructSize = kOpenFileNameSize;
    dialog_.hInstance = GetModuleHandleA(nullptr);
    // The dialog record points into this object's own buffer, so a copied prompt would still write
    // to the old one.
    dialog_.lpstrFile = file_.data();
    dialog_.nMaxFile = static_cast<DWORD>(file_.size());
    dialog_.Flags = OFN_FILEMUSTEXIST;
  }

  // Shows it for the record; the file picked, or nothing when cancelled.
  std::optional<std::string> Ask(const SupportFileSource& source) {
    title_ = Cut("Insert " + source.diskDescription + " and Browse to listed file");
    file_.fill('\0');
    std::string initial = Cut(source.cabinetName);
    std::memcpy(file_.data(), initial.data(), initial.size());
    filter_ = source.cabinetName + "|" + source.cabinetName + "|" + "All files|*.*";
    // The filter is joined with bars first, because a NUL inside a C string would end the text
    // being appended. The list must close with an empty string, hence the extra NULs below.
    for (char& c : filter_) c = c == '|' ? '\0' : c;
    filter_ += std::string(2, '\0');
    dialog_.lpstrTitle = title_.c_str();
    dialog_.lpstrFilter = filter_.c_str();
    if (!GetOpenFileNameA(&dialog_)) return std::nullopt;
    return std::string(file_.data());
  }

 private:
  OPENFILENAMEA dialog_{};
  std::array<char, 256> file_{};
  std::string title_, filter_;
};

// Steps 10 and 11 of the fetch: the file's cabinet lies in the folder of the chosen path, or the
// user is asked for it when it is on another disk than the file before.
bool FetchFromChosenFolder(SupportFileSource& source, uint8_t previous_disk, const std::string& file_name,
                           SourcePrompt& prompt, std::string& chosen) {
  if (source.diskNumber != previous_disk) {
    std::string folder = win::WinFolderOf(chosen);
    if (rtl::Exists(folder + file_name)) {
      // With this name the path ends in file_name, so CopyOrExtract copies the plain file instead
      // of extracting it.
      source.cabinetName = file_name;
    } else if (!rtl::Exists(folder + source.cabinetName)) {
      std::optional<std::string> picked = prompt.Ask(source);
      if (!picked) return false;
      chosen = *picked;
    }
  }
  return CopyOrExtract(win::WinFolderOf(chosen) + source.cabinetName, file_name);
}

}  // namespace

int32_t LocateUniDrvFiles() {
  char system_folder[kFolderBufferSize];
  char windows_folder[kFolderBufferSize];
  int32_t result = ecOK;
  if (!FolderQuerySucceeded(GetSystemDirectoryA(system_folder, sizeof system_folder), sizeof system_folder)) {
    MessageBoxA(0, "Couldn't determine Windows\\System directory", "Error", MB_ICONEXCLAMATION | MB_OK);
  } else {
    std::string system = AddTrailingBackslash(system_folder);
    if (rtl::Exists(system + "unidrv.dll") && rtl::Exists(system + "unidrv.hlp"))
      result = ecUniAlreadyInstalled;
  }
  if (!FolderQuerySucceeded(GetSystemDirectoryA(system_folder, sizeof system_folder), sizeof system_folder)) {
    return ecUniCannotGetSysDir;
  }
  if (!FolderQuerySucceeded(GetWindowsDirectoryA(windows_folder, sizeof windows_folder),
                            sizeof windows_folder)) {
    return ecUniCannotGetWinDir;
  }
  std::string system = AddTrailingBackslash(system_folder);
  bool layout_known = false;
  // A help value in SETUP.INF marks the older setup: LAYOUT.INF is then not read, iconlib.dll is
  // not required, and a missing unidrv file ends in ecUniUnknownLayout.
  if (ProfileValue(system + "SETUP.INF", "setup", "help").empty()) {
    std::string layout = AddTrailingBackslash(windows_folder) + "INF\\LAYOUT.INF";
    if (ProfileValue(layout, "version", "signature") != "$CHICAGO$") return ecUniUnknownLayout;
    layout_known = true;
    // Here ecOK means still to be fetched: without iconlib.dll all three files are fetched again.
    if (result == ecUniAlreadyInstalled && !rtl::Exists(system + "iconlib.dll")) result = ecOK;
  }
  if (result == ecUniAlreadyInstalled) return ecUniAlreadyInstalled;
  if (!layout_known) return ecUniUnknownLayout;

  std::string layout = AddTrailingBackslash(windows_folder) + "INF\\LAYOUT.INF";
  std::array<SupportFileSource, 3> sources;
  for (size_t i = 0; i < sources.size(); ++i) {
    SupportFileSource& source = sources[i];
    source.setupValue = ProfileValue(layout, "SourceDisksFiles", kSupportFiles[i].name);
    std::optional<long> disk = DecimalNumber(Word(source.setupValue, 1, ","));
    // The low 8 bits count, so a listed 300 becomes 300 - 256 = 44.
    source.diskNumber = static_cast<uint8_t>(disk ? *disk : kSupportFiles[i].defaultDisk);
    std::string disk_value = ProfileValue(layout, "SourceDisksNames", std::to_string(source.diskNumber));
    source.diskDescription = Word(disk_value, 1, ",\"");
    source.cabinetName = Word(disk_value, 2, ",\"");
  }

  std::string local_folder = ProgramFolder() + (IsWindowsMe() ? "WindowsMe\\" : "Windows98\\");
  bool failed = false;
  SourcePrompt prompt;
  std::string chosen;
  if (rtl::Exists(local_folder + "unidrv.dll")) {
    chosen = local_folder + "unidrv.dll";
  } else if (std::optional<std::string> picked = prompt.Ask(sources[0])) {
    chosen = *picked;
  } else {
    failed = true;
  }
  // After a failure the remaining fetches and their prompts are skipped.
  failed = failed || !CopyOrExtract(chosen, "unidrv.dll");
  failed = failed || !FetchFromChosenFolder(sources[1], sources[0].diskNumber, "unidrv.hlp", prompt, chosen);
  failed = failed || !FetchFromChosenFolder(sources[2], sources[1].diskNumber, "iconlib.dll", prompt, chosen);
  // The files decide, not the failed flag: a cancelled prompt still gives ecOK when both were
  // there before. unidrv.hlp is not tested.
  return rtl::Exists(system + "unidrv.dll") && rtl::Exists(system + "iconlib.dll") ? ecOK
                                                                                   : ecUniCannotInstallFile;
}

bool CopyOrExtract(const std::string& source_path, const std::string& file_name) {
  std::string system = SystemFolder();
  if (source_path.size() >= file_name.size() &&
      win::EqualsNoCase(source_path.substr(source_path.size() - file_name.size()), file_name)) {
    return CopyFileA(source_path.c_str(), (system + "\\" + file_name).c_str(), FALSE) != FALSE;
  }
  char short_path[256];
  DWORD length = GetShortPathNameA(source_path.c_str(), short_path, 255);
  // When the buffer is too small the call returns the size it needs, so from 255 on short_path is
  // not used and the long path stands in.
  std::string cabinet = length != 0 && length < 255 ? short_path : source_path;
  bool started = RunHiddenAndWait("command.com",
                                  " /c extract.exe /Y /L " + CommandWord(system) + " " +
                                      CommandWord(cabinet) + " " + file_name,
                                  SW_HIDE) != -1;
  // The extractor's exit code is not looked at; the file's presence tells whether the cabinet held
  // it. The second command names WIN95_02.CAB without a folder, so it depends on the current
  // directory, which the open-file dialog moves to the folder picked.
  if (!rtl::Exists(system + "\\" + file_name) &&
      rtl::Exists(win::WinFolderOf(source_path) + "WIN95_02.CAB")) {
    started =
        RunHiddenAndWait("command.com",
                         " /c extract.exe /A /Y /L " + CommandWord(system) + " WIN95_02.CAB " + file_name,
                         SW_HIDE) != -1;
  }
  return started;
}

int RunHiddenAndWait(const std::string& program, const std::string& arguments, WORD show_command) {
  // CreateProcessA may write to the command line, so it gets a buffer of its own. No blank is put
  // in between, so the arguments must begin with one.
  std::string command_line = program + arguments;
  STARTUPINFOA startup{};
  startup.cb = kStartupInfoSize;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_command;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  DWORD exit_code = 0;
  // Without this wait the exit code would read as STILL_ACTIVE.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}
