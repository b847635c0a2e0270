/*
 * Runs the file dialogs and the folder browser on the current backend and turns its raw answer
 * into a checked Windows path. Execute builds one request, asks until the answer's folder exists,
 * then completes the extension, stores the name and moves the current directory. SelectDirectory
 * asks once and fails where Execute would ask again.
 */
#include "platform/vcl/file_dialogs.h"

#include <optional>

#include "platform/vcl/backend.h"
#include "platform/vcl/form_reader.h"
#include "platform/vcl/host_paths.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/message_box.h"

namespace fs = std::filesystem;

namespace {

bool FolderExists(const std::string& win_folder) {
  fs::path host = WinToHostPath(win_folder);
  std::error_code ec;
  // An empty host path counts as no folder, and the error_code overload turns a failed lookup into
  // false instead of an exception.
  return !host.empty() && fs::is_directory(host, ec);
}

}  // namespace

bool TOpenDialog::Execute() {
  // Taken once, so that a repeated dialog resolves a relative answer against the same folder as
  // before.
  std::string folder = InitialDir.empty() ? win::GetCurrentWinDirectory() : win::FullWinPath(InitialDir);
  TFileDialogRequest request;
  request.save = save_;
  request.title = Title;
  request.filter = Filter;
  request.filter_index = FilterIndex;
  request.folder = folder;
  request.file_name = FileName;
  request.overwrite_prompt = Options.Contains(ofOverwritePrompt);
  std::string path;
  // As the system's dialog does, a name in a folder that does not exist is refused with a box,
  // and the dialog asks again.
  for (;;) {
    std::optional<std::string> answer = CurrentBackend().ChooseFile(request);
    // Leaves before FileName or the current directory is touched, also when earlier answers were
    // refused.
    if (!answer || answer->empty()) return false;
    path = DialogAnswerPath(*answer, folder);
    if (FolderExists(win::WinFolderOf(path))) break;
    std::string caption = !Title.empty() ? Title : save_ ? "Save As" : "Open";
    MessageBoxA(0, (path + ": Path does not exist. Check the path and try again.").c_str(), caption.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
  }
  // Only the last part of the path is searched, so a dot in a folder's name does not count. With
  // DefaultExt "ovx", "scan" becomes "scan.ovx", while "a.b.c" and ".bmp" stay as they are.
  if (!DefaultExt.empty() && win::WinFileNameOf(path).find('.') == std::string::npos)
    path += "." + DefaultExt;
  FileName = path;
  if (!Options.Contains(ofNoChangeDir)) win::SetCurrentWinDirectory(win::WinFolderOf(path));
  return true;
}

bool TOpenDialog::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "FileName")) {
    FileName = reader.String(value);
  } else if (SameText(name, "Filter")) {
    Filter = reader.String(value);
  } else if (SameText(name, "FilterIndex")) {
    FilterIndex = reader.Integer(value);
  } else if (SameText(name, "DefaultExt")) {
    DefaultExt = reader.String(value);
  } else if (SameText(name, "InitialDir")) {
    InitialDir = reader.String(value);
  } else if (SameText(name, "Title")) {
    Title = reader.String(value);
  } else if (SameText(name, "Options")) {
    Options = reader.Set<TOpenOption, kOpenOptionCount>(value, {{"ofOverwritePrompt", ofOverwritePrompt},
                                                                {"ofHideReadOnly", ofHideReadOnly},
                                                                {"ofNoChangeDir", ofNoChangeDir},
                                                                {"ofEnableSizing", ofEnableSizing}});
  } else {
    return TComponent::ReadProperty(reader, name, value);
  }
  return true;
}

bool SelectDirectory(const std::string& prompt, std::string& directory) {
  std::optional<std::string> answer = CurrentBackend().ChooseFolder(prompt);
  if (!answer || answer->empty()) return false;
  fs::path host = WinToHostPath(DialogAnswerPath(*answer, win::GetCurrentWinDirectory()));
  std::error_code ec;
  if (host.empty() || !fs::is_directory(host, ec)) return false;
  // Going to the host and back gives the folder as the disk spells it: "d:\fax\in" becomes
  // "D:\Fax\In".
  directory = HostToWinPath(host);
  return true;
}
