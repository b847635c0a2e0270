/*
 * Creates a machine directory with an external program, loads it as the process-wide current
 * machine and routes the dialog backends into the object's public lists. A test fills the answers
 * before running code that opens files, then inspects the recorded dialogs and prompts. As machine
 * and backends are global, one such object at a time can be in use.
 */
#include "tests/support/system/installer_machine.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/vcl/dialogs.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/ini_text.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/common_dialogs.h"
#include "platform/win/windows/message_box.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Throws when the directory does not load. The current directory is set on every load, so a reload
// also moves a test back to the program folder.
void LoadMachine(const fs::path& dir) {
  std::string error;
  std::optional<win::Machine> machine = win::Machine::Load(dir, &error);
  if (!machine) throw std::runtime_error(error);
  win::SetCurrentMachine(*machine);
  win::SetCurrentWinDirectory(machine->ProgramDir());
}

}  // namespace

InstallerMachine::InstallerMachine(const std::string& windows) : dir_(MakeTempDir("kf-install") / "machine") {
  ProgramResult made = RunProgram({ProgramPath("winmachine"), "init", dir_.string(), "--windows", windows});
  if (made.status != 0) throw std::runtime_error("winmachine failed: " + made.err);
  LoadMachine(dir_);
  // The backends capture this object, so they must be unset before it dies.
  SetMessageDialogBackend([this](const std::string& caption, const std::string& text, TMsgDlgType,
                                 const std::vector<std::string>&) {
    dialogs.push_back(win::AnsiToUtf8(caption) + ": " + win::AnsiToUtf8(text));
    return mrOk;
  });
  win::SetMessageBoxBackend([this](const std::string& text, const std::string& caption, UINT) {
    dialogs.push_back(win::AnsiToUtf8(caption) + ": " + win::AnsiToUtf8(text));
    return 1;
  });
  win::SetOpenFileDialogBackend([this](const OPENFILENAMEA& dialog) -> std::optional<std::string> {
    std::string filter;
    // The filter is a run of zero-terminated strings closed by an empty one: "Text\0*.txt\0\0" is
    // recorded as "Text|*.txt|".
    for (const char* part = dialog.lpstrFilter; part && *part; part += std::strlen(part) + 1) {
      filter += std::string(part) + "|";
    }
    prompts.push_back({win::AnsiToUtf8(dialog.lpstrTitle), dialog.lpstrFile, filter});
    // The prompt is already recorded here, so a dialog without an answer left still shows up in
    // the list.
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  });
}

InstallerMachine::~InstallerMachine() {
  SetMessageDialogBackend(nullptr);
  win::SetMessageBoxBackend(nullptr);
  win::SetOpenFileDialogBackend(nullptr);
  win::SetCurrentWinDirectory("C:\\");
  std::error_code ec;
  // The machine lies one level below the temporary directory, hence the parent; the error code
  // keeps a failed removal from throwing in the destructor.
  fs::remove_all(dir_.parent_path(), ec);
}

fs::path InstallerMachine::Host(const std::string& win_path) const {
  return win::ResolveWinPath(win_path).host;
}

void InstallerMachine::Write(const std::string& win_path, const std::string& bytes) const {
  std::ofstream out(Host(win_path), std::ios::binary);
  out << bytes;
}

void InstallerMachine::SetMachineValue(const std::string& section, const std::string& key,
                                       const std::string& value) {
  fs::path ini_file = dir_ / "machine.ini";
  win::IniText ini(ReadFileBytes(ini_file));
  ini.Set(section, key, value);
  // The stream is a temporary and closes here, so the reload below reads the finished file.
  std::ofstream(ini_file, std::ios::binary) << ini.Text();
  LoadMachine(dir_);
}

}  // namespace test_support
