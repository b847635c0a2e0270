// The backend without a screen: forms live without windows, dialogs take the scripted answers
// (dialog_script.h), message dialogs print "caption: text" on standard output, and the standard
// error display prints the message on standard error, in UTF-8.
#pragma once

#include "platform/vcl/backend.h"

class THeadlessBackend : public TBackend {
 public:
  std::unique_ptr<TFormWindow> ShowForm(TForm* form) override;
  std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& prompt) override;
  void ShowError(const std::string& title, const std::string& text) override;
  void ProcessEvents() override {}
  void Wait(const std::vector<int>& fds, DWORD ms) override;
};
