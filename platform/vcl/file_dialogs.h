// The open and save dialogs, and the folder browser.
#pragma once

#include <string>

#include "platform/vcl/component.h"
#include "platform/vcl/set.h"

enum TOpenOption {
  ofOverwritePrompt,  // the save dialog asks before it names an existing file
  ofHideReadOnly,     // no read-only box
  ofNoChangeDir,      // the current directory stays where it was
  ofEnableSizing,     // the dialog can be resized
  kOpenOptionCount
};
using TOpenOptions = TSet<TOpenOption, kOpenOptionCount>;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  // ANSI code page. FileName is the full Windows path after a confirmed Execute.
  std::string FileName;
  std::string Filter;  // "description|pattern|description|pattern"
  int FilterIndex = 1;
  std::string DefaultExt;  // without the dot; added to a chosen name that has no extension
  std::string InitialDir;  // where the dialog opens; empty: the current directory
  std::string Title;       // empty: the dialog's own ("Open", "Save As")
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};

  // Shows the dialog; false when the user cancelled (FileName stays then). A name in a folder
  // that does not exist is refused and asked for again. Unless ofNoChangeDir is set, the
  // current directory becomes the chosen file's folder.
  bool Execute();

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;

 protected:
  TOpenDialog(TComponent* owner, bool save) : TComponent(owner), save_(save) {}

 private:
  bool save_ = false;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner, true) {}
};

// The shell's folder browser, owned by the application's window, with a prompt (ANSI code
// page), listing only file-system folders and starting with none selected. True with the full
// path of the chosen folder, without a closing backslash except for a drive's root ("D:\");
// false when cancelled, and for an answer that is no existing folder.
bool SelectDirectory(const std::string& prompt, std::string& directory);
