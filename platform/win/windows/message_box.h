// The platform's plain message box. Texts are in the ANSI code page. The headless backend
// prints "caption: text" in UTF-8 on one line of standard output and answers with the first
// button; a GUI backend shows a real box.
#pragma once

#include <functional>
#include <string>

#include "platform/win/windows/win_messages.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Shows the box (owner window or none) and returns the button pressed.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

namespace win {

using MessageBoxBackend = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
// Replaces what shows the box; an empty backend puts the headless one back.
void SetMessageBoxBackend(MessageBoxBackend backend);

}  // namespace win
