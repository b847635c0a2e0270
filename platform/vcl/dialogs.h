// Message dialogs of the component library. Texts, captions and button labels are in the ANSI
// code page. The headless backend prints the caption and the text on one line of standard
// output, in UTF-8, and answers with the first button; a GUI backend shows a real dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons' captions, as a Chinese Windows labels them (code page 936).
constexpr const char* SMsgDlgOK = "\xC8\xB7\xB6\xA8";      // 确定
constexpr const char* SMsgDlgCancel = "\xC8\xA1\xCF\xFB";  // 取消

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Shows a modal dialog with the given buttons (labels); the result is mrOk + the index of the
// button pressed, or mrCancel when it was closed otherwise.
int ShowMessageDialog(const std::string& caption, const std::string& text, TMsgDlgType type,
                      const std::vector<std::string>& buttons);

// The plain message box: the application's title as caption, one button SMsgDlgOK.
void ShowMessage(const std::string& text);

// What shows a dialog: replaced by the GUI backend, or by a test that answers dialogs itself.
using MessageDialogBackend = std::function<int(const std::string& caption, const std::string& text,
                                               TMsgDlgType type, const std::vector<std::string>& buttons)>;
void SetMessageDialogBackend(MessageDialogBackend backend);
