/*
 * Shows a text in a message box with a single OK button, as information or as an error.
 */
#include "installer/install_dialogs.h"

#include "platform/vcl/dialogs.h"

namespace {

// Code page 936 texts.
constexpr char kInformationCaption[] = "\xD0\xC5\xCF\xA2";  // 信息 (information)
// Written as byte escapes, so the source file's own encoding does not affect the caption.
constexpr char kErrorCaption[] = "\xB4\xED\xCE\xF3";        // 错误 (error)

}  // namespace

void ShowInformationDialog(const std::string& text) {
  ShowMessageDialog(kInformationCaption, text, TMsgDlgType::mtInformation, {SMsgDlgOK});
}

void ShowErrorDialog(const std::string& text) {
  ShowMessageDialog(kErrorCaption, text, TMsgDlgType::mtError, {SMsgDlgOK});
}
