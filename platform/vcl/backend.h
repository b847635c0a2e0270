// What shows the component library on screen, or nothing: the headless backend (tests, the
// command line, no display) and the GUI backend on FLTK. Everything here runs on the main
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"

class TControl;
class TForm;

// The real window of a shown form; it goes when the form is hidden or freed.
class TFormWindow {
 public:
  virtual ~TFormWindow() = default;
  // Shows a control's new text or state (the form itself for its caption).
  virtual void Changed(TControl* control) = 0;
};

// What a file dialog asks the user. Texts in the ANSI code page.
struct TFileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;     // "OVX|*.ovx|All Files(*.*)|*.*"
  int filter_index = 1;   // 1 for the first pair
  std::string folder;     // full Windows path of the folder it opens in
  std::string file_name;  // the name it proposes, or empty
  bool overwrite_prompt = false;
};

class TBackend {
 public:
  virtual ~TBackend() = default;

  // A window showing the form, or nullptr where nothing is drawn.
  virtual std::unique_ptr<TFormWindow> ShowForm(TForm* form) = 0;
  // The file the user chose, as given (a Windows path, absolute or relative to the request's
  // folder, or a host path); nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const TFileDialogRequest& request) = 0;
  // The folder the user chose, as given; nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& prompt) = 0;
  // The application's standard error display.
  virtual void ShowError(const std::string& title, const std::string& text) = 0;
  // Handles the toolkit's pending events without waiting.
  virtual void ProcessEvents() = 0;
  // Sleeps until one of the descriptors is readable, the toolkit has an event, or `ms` have
  // passed (INFINITE: no limit).
  virtual void Wait(const std::vector<int>& fds, DWORD ms) = 0;
};

// The backend in use: headless until the application chooses another at start.
TBackend& CurrentBackend();
void SetBackend(std::unique_ptr<TBackend> backend);
