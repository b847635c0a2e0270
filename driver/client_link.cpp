#include "driver/client_link.h"

#include <cstdio>
#include <new>

#include "driver/driver_settings.h"
#include "ovx/notification_protocol.h"
#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/version.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/shell.h"
#include "platform/win/windows/win_messages.h"

namespace {

// One long-name transfer at a time in the process.
bool transfer_busy = false;
// Where the client keeps the last fax it could not save, for the printing application.
std::string kept_fax;

void CopyText(char* to, const std::string& text, size_t size) { std::snprintf(to, size, "%s", text.c_str()); }

HWND FindClientWindow() { return FindWindowA(kClientWindowClass, kClientIdleCaption); }

// Starts AutoExec and polls for the client window for Timeout passes; a pass does not wait.
HWND StartClientAndWait() {
  std::string program = ReadAutoExec();
  if (program.empty()) return 0;
  ShellExecuteA(0, "open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  for (int passes = ReadTimeout();;) {
    if (HWND window = FindClientWindow()) return window;
    if (win::PumpOneMessage() == win::PumpResult::kQuit) return 0;
    if (--passes <= 0) return 0;
  }
}

// Sends the message; false when the window's owner is gone before it handled it.
bool Delivered(HWND window, UINT message, LRESULT* result = nullptr) {
  SetLastError(ERROR_SUCCESS);
  LRESULT answer = SendMessageA(window, message, 0, 0);
  if (result) *result = answer;
  return GetLastError() == ERROR_SUCCESS;
}

// The caption handshake: the document name goes into the client's caption, the client answers
// with its file name there, the fax moves to that name, and the caption becomes idle again.
// kNoClientError when the client went away before it took the fax; else the client's answer
// to the document end as a last error (0 when it kept the fax where it keeps faxes).
DWORD HandOverToClient(HWND window, const TDocNames& names) {
  SetWindowTextA(window, names.documentName);
  if (!Delivered(window, kMsgDocumentStart)) return kNoClientError;
  char destination[kCaptionFileNameLimit + 1] = {};
  GetWindowTextA(window, destination, sizeof destination);
  MoveToDestination(destination, names.fileName);
  LRESULT saved = kFaxSaved;
  bool received = Delivered(window, kMsgDocumentEnd, &saved);
  char kept_in[kCaptionFileNameLimit + 1] = {};
  if (received && saved != kFaxSaved) GetWindowTextA(window, kept_in, sizeof kept_in);
  SetWindowTextA(window, kClientIdleCaption);
  if (!received) return kNoClientError;
  return saved == kFaxSaved ? ERROR_SUCCESS : FaxNotSavedError(static_cast<DWORD>(saved), kept_in);
}

// Rename, or when that fails, replace the destination by a copy. A copy cut short (a full disk)
// is removed: the finished file stays where it is.
void RenameOrCopy(const std::string& destination, const std::string& own_file) {
  if (rtl::Rename(own_file, destination) == 0) return;
  rtl::Erase(destination);
  if (CopyFaxFile(own_file, destination)) {
    rtl::Erase(own_file);
  } else {
    rtl::Erase(destination);
  }
}

// Reaches a long destination name through a short temporary name in its folder.
void LongNameTransfer(const std::string& destination, const std::string& own_file) {
  while (transfer_busy) {
    if (win::PumpOneMessage() == win::PumpResult::kQuit) break;
  }
  transfer_busy = true;
  rtl::Erase(destination);
  std::string folder = win::WinFolderOf(destination);
  char short_folder[256] = {}, long_folder[256] = {};
  GetShortPathNameA(folder.c_str(), short_folder, sizeof short_folder);
  GetLongPathNameA(folder.c_str(), long_folder, sizeof long_folder);
  std::string temporary;
  for (int n = 1;; ++n) {
    char name[300];
    std::snprintf(name, sizeof name, "%s$$%d.$$$", short_folder, n);
    if (!rtl::Exists(name)) {
      temporary = name;
      break;
    }
  }
  if (!CopyFaxFile(own_file, temporary)) {
    rtl::Erase(temporary);  // a cut copy is no fax; the finished file stays where it is
  } else if (rtl::Rename(temporary, long_folder + win::WinFileNameOf(destination)) != 0) {
    rtl::Erase(temporary);
    RenameOrCopy(destination, own_file);
  }
  transfer_busy = false;
}

}  // namespace

bool StartDocHook(TDocNames** names, const char* document_name, char* file_name) {
  file_name[0] = '\0';
  *names = new (std::nothrow) TDocNames{};
  if (!*names) return false;
  CopyText((*names)->documentName, document_name, sizeof(*names)->documentName);
  std::string name = win::UpperAscii(win::FullWinPath("c:\\default.ovx"));
  rtl::Erase(name);
  name = name.substr(0, name.rfind('.')) + ".OVX";
  CopyText(file_name, name, 256);
  CopyText((*names)->fileName, name, sizeof(*names)->fileName);
  return file_name[0] != '\0';
}

bool EndDocHook(TDocNames** names, bool success) {
  const TDocNames& doc = **names;
  DWORD failure = ERROR_SUCCESS;
  if (!success) {
    rtl::Erase(doc.fileName);
  } else if (ReadShellHandle() == kNoShellWindow) {
    HWND window = FindClientWindow();
    if (!window) window = StartClientAndWait();
    failure = window ? HandOverToClient(window, doc) : kNoClientError;
  } else {
    std::string destination = ReadShellName();
    ClearShellRegistration();
    MoveToDestination(destination, doc.fileName);
  }
  delete *names;
  *names = nullptr;
  if (failure != ERROR_SUCCESS) SetLastError(failure);
  return failure == ERROR_SUCCESS;
}

DWORD FaxNotSavedError(DWORD client_error, const std::string& kept_in) {
  kept_fax = kept_in;
  return kFaxNotSavedBit | (client_error & 0xFFFF);
}

const std::string& KeptFax() { return kept_fax; }

bool CopyFaxFile(const std::string& from, const std::string& to) {
  rtl::File source, target;
  if (rtl::Open(source, from, rtl::FileMode::kRead) != 0) return false;
  if (rtl::Create(target, to) != 0) return false;
  char block[4096];
  bool complete = true;
  for (uint32_t got = 0; rtl::Read(source, block, sizeof block, &got) == 0 && got > 0;) {
    if (rtl::Write(target, block, got) != 0) {
      complete = false;
      break;
    }
  }
  rtl::Close(source);
  return rtl::Close(target) == 0 && complete;
}

void MoveToDestination(const std::string& destination, const std::string& own_file) {
  if (win::EqualsNoCase(destination, own_file)) return;
  WORD version = LOWORD(GetVersion());
  bool long_names = LOBYTE(version) > 3 || HIBYTE(version) >= 95;
  if (!long_names) {
    RenameOrCopy(destination, own_file);
    return;
  }
  LongNameTransfer(destination, own_file);
  if (rtl::Exists(destination) && rtl::Exists(own_file)) rtl::Erase(own_file);
}
