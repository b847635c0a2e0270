// The platform's common open-file dialog. The headless backend answers from a script: each
// dialog takes the next scripted file (a Windows path, or a host path standing for drive Z:)
// and, once the script has run out, is cancelled. It prints "title: file" (or "title:
// cancelled") in UTF-8 on one line of standard output. A GUI backend shows a real dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/windows/win_messages.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ended by one more zero
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: the initial name; out: the full path chosen
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     // out: where the file name starts in lpstrFile
  WORD nFileExtension;  // out: where its extension starts, 0 when it has none
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};

// What callers put in lStructSize: the 32-bit sizes of the whole record and of its older form
// without the last three fields.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 76;
constexpr DWORD kOpenFileNameSize = 88;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE when a file was chosen: its full path is in lpstrFile and, unless OFN_NOCHANGEDIR is set,
// its folder is now the current directory. A name that the flags rule out (a missing file with
// OFN_FILEMUSTEXIST, a missing folder with OFN_PATHMUSTEXIST) is not taken; the dialog asks
// again. FALSE when cancelled (CommDlgExtendedError 0) or on an error of the call.
BOOL GetOpenFileNameA(OPENFILENAMEA* lpofn);
// The error of the last dialog of the calling thread, 0 after a cancel.
DWORD CommDlgExtendedError();

namespace win {

// Answers one dialog: the file the user picked, or nothing for a cancel.
using OpenFileDialogBackend = std::function<std::optional<std::string>(const OPENFILENAMEA& dialog)>;
// Replaces what shows the dialog; an empty backend puts the headless one back.
void SetOpenFileDialogBackend(OpenFileDialogBackend backend);

// The headless backend's script, replacing what is left of an earlier one.
void SetOpenFileAnswers(std::vector<std::string> answers);

}  // namespace win
