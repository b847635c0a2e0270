/*
 * Runs the open-file dialog as a loop around a replaceable backend: it asks for a file, expands
 * the answer to a full path, tests that against the caller's flags and asks again until a path
 * passes or the backend cancels. A path that passes and fits is copied out with its offsets. The
 * backend and the scripted answers are shared by all threads under one mutex, while the last error
 * is kept per thread.
 */
#include "platform/win/windows/common_dialogs.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/win/files/code_page.h"
#include "platform/win/files/win_path.h"

namespace {

std::mutex dialogs_mutex;
std::deque<std::string> scripted_answers;
thread_local DWORD last_dialog_error = 0;

std::optional<std::string> HeadlessOpenFileDialog(const OPENFILENAMEA& dialog) {
  std::optional<std::string> answer;
  {
    std::lock_guard lock(dialogs_mutex);
    if (!scripted_answers.empty()) {
      answer = scripted_answers.front();
      scripted_answers.pop_front();
    }
  }
  std::string title = win::AnsiToUtf8(dialog.lpstrTitle ? dialog.lpstrTitle : "Open");
  std::printf("%s: %s\n", title.c_str(), answer ? answer->c_str() : "cancelled");
  std::fflush(stdout);
  return answer;
}

// Both users hold dialogs_mutex while they touch the returned reference.
win::OpenFileDialogBackend& Backend() {
  static win::OpenFileDialogBackend backend = HeadlessOpenFileDialog;
  return backend;
}

// Whether the dialog would take this full path.
bool Acceptable(const std::string& path, DWORD flags) {
  win::ResolvedPath resolved = win::ResolveWinPath(path);
  std::error_code ec;
  // A path that cannot be resolved passes only when the caller asked for neither check.
  if (resolved.error != 0) return (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) == 0;
  // An existing folder is refused whatever the flags.
  if (resolved.exists && std::filesystem::is_directory(resolved.host, ec)) return false;
  return resolved.exists || (flags & OFN_FILEMUSTEXIST) == 0;
}

BOOL Fail(DWORD error) {
  last_dialog_error = error;
  return FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* lpofn) {
  if (!lpofn ||
      (lpofn->lStructSize != kOpenFileNameSize && lpofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
    return Fail(CDERR_STRUCTSIZE);
  }
  if (!lpofn->lpstrFile || lpofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  win::OpenFileDialogBackend backend;
  {
    std::lock_guard lock(dialogs_mutex);
    // Copied so that it runs unlocked: the headless backend takes dialogs_mutex itself and would
    // deadlock here.
    backend = Backend();
  }
  std::string path;
  for (;;) {
    std::optional<std::string> answer = backend(*lpofn);
    if (!answer) return Fail(0);
    path = win::FullWinPath(*answer);
    if (Acceptable(path, lpofn->Flags)) break;
  }
  // The terminating zero must fit too, so a path of exactly nMaxFile characters is already too
  // long.
  if (path.size() >= lpofn->nMaxFile) {
    // As the platform does: the first two bytes tell the size the name needs.
    if (lpofn->nMaxFile >= 2) {
      WORD needed = static_cast<WORD>(path.size() + 1);
      std::memcpy(lpofn->lpstrFile, &needed, sizeof needed);
    }
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  std::memcpy(lpofn->lpstrFile, path.c_str(), path.size() + 1);
  std::string name = win::WinFileNameOf(path);
  size_t name_at = path.size() - name.size();
  size_t dot = name.rfind('.');
  lpofn->nFileOffset = static_cast<WORD>(name_at);
  // For D:\cd\disk.cab the name starts at 6 and its dot is at 4 within it, so the extension starts
  // at 6 + 4 + 1 = 11.
  lpofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(name_at + dot + 1);
  if ((lpofn->Flags & OFN_NOCHANGEDIR) == 0) win::SetCurrentWinDirectory(win::WinFolderOf(path));
  last_dialog_error = 0;
  return TRUE;
}

DWORD CommDlgExtendedError() { return last_dialog_error; }

namespace win {

void SetOpenFileDialogBackend(OpenFileDialogBackend backend) {
  std::lock_guard lock(dialogs_mutex);
  Backend() = backend ? std::move(backend) : OpenFileDialogBackend(HeadlessOpenFileDialog);
}

void SetOpenFileAnswers(std::vector<std::string> answers) {
  std::lock_guard lock(dialogs_mutex);
  scripted_answers.assign(answers.begin(), answers.end());
}

}  // namespace win
