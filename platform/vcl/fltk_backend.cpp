/*
 * Joins the component library to FLTK: it shows forms and file dialogs, moves message boxes to the
 * main thread and lets FLTK's loop drive the application's messages. Wait() registers file
 * descriptors and a timer with FLTK; when one fires, PumpFromToolkit() processes messages and sets
 * the timer for the next one due. As these callbacks hang on FLTK's own loop, they also run while
 * a modal dialog spins it. MakeFltkBackend() opens the display before it makes the backend.
 */
#include "platform/vcl/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/x.H>

#include <cstdlib>
#include <set>

#include "platform/vcl/application.h"
#include "platform/vcl/fltk_form_window.h"
#include "platform/vcl/fltk_message_box.h"
#include "platform/vcl/host_paths.h"
#include "platform/vcl/synchronize.h"
#include "platform/win/code_page.h"
#include "platform/win/machine.h"
#include "platform/win/win_path.h"

namespace {

// "OVX|*.ovx|All Files(*.*)|*.*" as FLTK's "OVX\t*.ovx\nAll Files(*.*)\t*.*"; several
// patterns "*.a;*.b" become "{*.a,*.b}".
std::string FltkFilter(const std::string& filter) {
  std::string result, part;
  bool pattern = false;
  // Ends the current part. The flag flips with each call, so a description is closed by a tab and
  // a pattern by LF; a ';' inside a description stays as it is.
  auto flush = [&] {
    if (pattern && part.find(';') != std::string::npos) {
      for (char& c : part) c = c == ';' ? ',' : c;
      part = "{" + part + "}";
    }
    result += win::AnsiToUtf8(part) + (pattern ? "\n" : "\t");
    part.clear();
    pattern = !pattern;
  };
  for (char c : filter) {
    if (c == '|') {
      flush();
    } else {
      part += c;
    }
  }
  if (!part.empty()) flush();
  return result;
}

// A chosen host path, as the Windows path of the machine's drive that holds it.
std::optional<std::string> Chosen(Fl_Native_File_Chooser& chooser) {
  // show() gives 0 for a choice, 1 for cancel and -1 for an error; the last two both count as no
  // choice.
  if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) return std::nullopt;
  return HostToWinPath(chooser.filename());
}

// Runs work on the main thread, which alone may touch FLTK.
template <class T, class F>
T OnMainThread(F&& work) {
  if (IsMainThread()) return work();
  T result{};
  // The work and the result are captured by reference, so this relies on SynchronizeCall()
  // returning after the work has run.
  SynchronizeCall(nullptr, [&] { result = work(); });
  return result;
}

// Declared ahead because the pump arms the timer and the timer calls the pump.
void PumpFromToolkit(int, void*);
void OnTimerDue(void*) { PumpFromToolkit(0, nullptr); }

// The platform's timers: the loop must look again when the next one is due, also inside the
// modal loops of dialogs.
void ArmTimer(DWORD ms) {
  // FLTK's timeouts add up and fire once, so the old one is removed first and at most one is
  // pending. 250 ms becomes 0.25 s.
  Fl::remove_timeout(OnTimerDue);
  if (ms != INFINITE) Fl::add_timeout(ms / 1000.0, OnTimerDue);
}

void PumpFromToolkit(int, void*) {
  // Caught here so that an exception doesn't unwind through FLTK's loop, which made the call.
  try {
    Application->ProcessMessages();
  } catch (...) {
    Application->HandleException(Application);
  }
  // Processing messages may have changed what is due next, so the time is asked for afresh.
  // Without a current machine no timer is left.
  ArmTimer(win::HasCurrentMachine() ? win::MessageQueueWaitTime() : INFINITE);
}

class TFltkBackend : public TBackend {
 public:
  TFltkBackend() {
    SetMessageDialogBackend([](const std::string& caption, const std::string& text, TMsgDlgType type,
                               const std::vector<std::string>& buttons) {
      return OnMainThread<int>([&] { return RunFltkMessageBox(caption, text, type, buttons); });
    });
  }
  ~TFltkBackend() override { SetMessageDialogBackend(nullptr); }

  std::unique_ptr<TFormWindow> ShowForm(TForm* form) override { return std::make_unique<TFltkFormWindow>(form); }

  std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override {
    Fl_Native_File_Chooser chooser(request.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                                : Fl_Native_File_Chooser::BROWSE_FILE);
    std::string title = request.title.empty() ? (request.save ? "Save As" : "Open") : win::AnsiToUtf8(request.title);
    chooser.title(title.c_str());
    std::string filter = FltkFilter(request.filter);
    if (!filter.empty()) chooser.filter(filter.c_str());
    // The request counts filters from 1, FLTK from 0.
    chooser.filter_value(request.filter_index - 1);
    std::string folder = WinToHostPath(request.folder).string();
    if (!folder.empty()) chooser.directory(folder.c_str());
    std::string name = win::WinFileNameOf(request.file_name);
    if (!name.empty()) chooser.preset_file(name.c_str());
    if (request.overwrite_prompt) chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
    return Chosen(chooser);
  }

  std::optional<std::string> ChooseFolder(const std::string& prompt) override {
    Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    std::string title = win::AnsiToUtf8(prompt);
    chooser.title(title.c_str());
    return Chosen(chooser);
  }

  void ShowError(const std::string& title, const std::string& text) override {
    ShowMessageDialog(title, text, TMsgDlgType::mtError, {"OK"});
  }

  // Handles what is pending and returns without waiting.
  void ProcessEvents() override { Fl::check(); }

  void Wait(const std::vector<int>& fds, DWORD ms) override {
    for (int fd : fds) {
      // A descriptor is added the first time it is seen and stays registered between calls, which
      // is what keeps it served inside modal loops.
      if (watched_.insert(fd).second) Fl::add_fd(fd, FL_READ, PumpFromToolkit);
    }
    ArmTimer(ms);
    // Practically no limit: an event, a watched descriptor or the timer just armed ends the wait.
    Fl::wait(1e20);
  }

 private:
  std::set<int> watched_;
};

}  // namespace

std::unique_ptr<TBackend> MakeFltkBackend() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  // Tried here because FLTK ends the process when it can't open a display itself; this way the
  // caller gets a null pointer.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  // FLTK takes this connection instead of opening one of its own.
  fl_open_display(display);
  return std::make_unique<TFltkBackend>();
}
