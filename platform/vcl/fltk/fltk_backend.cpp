#include "platform/vcl/fltk/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/vcl/application.h"
#include "platform/vcl/fltk/fltk_form_window.h"
#include "platform/vcl/fltk/fltk_message_box.h"
#include "platform/vcl/fltk/fltk_text.h"
#include "platform/vcl/host_paths.h"
#include "platform/vcl/synchronize.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/common_dialogs.h"
#include "platform/win/windows/message_box.h"

namespace {

namespace fs = std::filesystem;

// "OVX|*.ovx|All Files(*.*)|*.*" as FLTK's "OVX\t*.ovx\nAll Files(*.*)\t*.*"; several
// patterns "*.a;*.b" become "{*.a,*.b}".
std::string FltkFilter(const std::string& filter) {
  std::string result, part;
  bool pattern = false;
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
  if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) return std::nullopt;
  return HostToWinPath(chooser.filename());
}

// The file dialogs' own titles, as a Chinese Windows gives them (code page 936).
constexpr const char* kOpenTitle = "\xB4\xF2\xBF\xAA";            // 打开
constexpr const char* kSaveAsTitle = "\xC1\xED\xB4\xE6\xCE\xAA";  // 另存为

TMsgDlgType MessageBoxIcon(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return TMsgDlgType::mtError;
    case MB_ICONQUESTION:
      return TMsgDlgType::mtConfirmation;
    case MB_ICONEXCLAMATION:
      return TMsgDlgType::mtWarning;
    case MB_ICONINFORMATION:
      return TMsgDlgType::mtInformation;
    default:
      return TMsgDlgType::mtCustom;
  }
}

// The dialog's filter pairs "OVX\0*.ovx\0All\0*.*\0\0" as "OVX|*.ovx|All|*.*".
std::string BarFilter(const char* pairs) {
  std::string filter;
  for (const char* part = pairs; part && *part; part += std::strlen(part) + 1) {
    if (!filter.empty()) filter += '|';
    filter += part;
  }
  return filter;
}

TFileDialogRequest OpenFileRequest(const OPENFILENAMEA& dialog) {
  TFileDialogRequest request;
  request.title = dialog.lpstrTitle ? dialog.lpstrTitle : "";
  request.filter = BarFilter(dialog.lpstrFilter);
  request.filter_index = dialog.nFilterIndex ? static_cast<int>(dialog.nFilterIndex) : 1;
  request.folder =
      dialog.lpstrInitialDir ? win::FullWinPath(dialog.lpstrInitialDir) : win::GetCurrentWinDirectory();
  request.file_name = dialog.lpstrFile ? dialog.lpstrFile : "";
  return request;
}

// FLTK's own dialogs (the file chooser, its alerts) labelled as a Chinese Windows labels its
// dialogs, and drawn in the face of its dialog font 宋体.
void UseChineseToolkitTexts() {
  fl_ok = "确定";
  fl_cancel = "取消";
  fl_close = "关闭";
  fl_yes = "是";
  fl_no = "否";
  Fl_File_Chooser::filename_label = "文件名:";
  Fl_File_Chooser::show_label = "类型:";  // the longer "文件类型:" does not fit its place
  Fl_File_Chooser::all_files_label = "所有文件 (*)";
  Fl_File_Chooser::existing_file_label = "请选择一个已存在的文件！";
  Fl_File_Chooser::preview_label = "预览";
  Fl_File_Chooser::hidden_label = "显示隐藏文件";
  Fl_File_Chooser::save_label = "保存";
  Fl_File_Chooser::favorites_label = "收藏夹";
  Fl_File_Chooser::add_favorites_label = "添加到收藏夹";
  Fl_File_Chooser::manage_favorites_label = "管理收藏夹";
  Fl_File_Chooser::filesystems_label = "文件系统";
  Fl_File_Chooser::new_directory_label = "新文件夹名:";
  Fl_File_Chooser::new_directory_tooltip = "新建文件夹";
  Fl_File_Chooser::custom_filter_label = "输入一个过滤器:";
  Fl_Native_File_Chooser::file_exists_message = "文件已存在。要替换它吗？";
  TFont dialog_font;
  dialog_font.Name = "\xCB\xCE\xCC\xE5";  // 宋体
  dialog_font.Charset = GB2312_CHARSET;
  UseFaceForToolkitTexts(dialog_font);
}

// Runs work on the main thread, which alone may touch FLTK.
template <class T, class F>
T OnMainThread(F&& work) {
  if (IsMainThread()) return work();
  T result{};
  SynchronizeCall(nullptr, [&] { result = work(); });
  return result;
}

void PumpFromToolkit(int, void*);
void OnTimerDue(void*) { PumpFromToolkit(0, nullptr); }

// The platform's timers: the loop must look again when the next one is due, also inside the
// modal loops of dialogs.
void ArmTimer(DWORD ms) {
  Fl::remove_timeout(OnTimerDue);
  if (ms != INFINITE) Fl::add_timeout(ms / 1000.0, OnTimerDue);
}

// As the quit message ends the modal loops of Windows' dialogs: an ending application leaves no
// dialog waiting for an answer. Each ends as its close box ends it, cancelled.
void EndModalWindows() {
  std::vector<Fl_Window*> modal;
  for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
    if (window->modal()) modal.push_back(window);
  }
  for (Fl_Window* window : modal) window->do_callback();
}

void PumpFromToolkit(int, void*) {
  if (ServingJobYield()) return;
  try {
    Application->ProcessMessages();
  } catch (...) {
    Application->HandleException(Application);
  }
  if (Application->Terminated()) EndModalWindows();
  ArmTimer(win::HasCurrentMachine() ? win::MessageQueueWaitTime() : INFINITE);
}

class TFltkBackend : public TBackend {
 public:
  TFltkBackend() {
    SetMessageDialogBackend([](const std::string& caption, const std::string& text, TMsgDlgType type,
                               const std::vector<std::string>& buttons) {
      return OnMainThread<int>([&] { return RunFltkMessageBox(caption, text, type, buttons); });
    });
    win::SetMessageBoxBackend([](const std::string& text, const std::string& caption, UINT type) {
      std::vector<std::string> buttons{SMsgDlgOK};
      if ((type & 0x0F) == MB_OKCANCEL) buttons.push_back(SMsgDlgCancel);
      int pressed = ShowMessageDialog(caption, text, MessageBoxIcon(type), buttons);
      return pressed == mrOk ? IDOK : IDCANCEL;
    });
    win::SetOpenFileDialogBackend([this](const OPENFILENAMEA& dialog) {
      return OnMainThread<std::optional<std::string>>([&] { return ChooseFile(OpenFileRequest(dialog)); });
    });
  }
  ~TFltkBackend() override {
    win::SetOpenFileDialogBackend(nullptr);
    win::SetMessageBoxBackend(nullptr);
    SetMessageDialogBackend(nullptr);
  }

  std::unique_ptr<TFormWindow> ShowForm(TForm* form) override {
    return std::make_unique<TFltkFormWindow>(form);
  }

  std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override {
    Fl_Native_File_Chooser chooser(request.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                                : Fl_Native_File_Chooser::BROWSE_FILE);
    std::string title =
        win::AnsiToUtf8(request.title.empty() ? (request.save ? kSaveAsTitle : kOpenTitle) : request.title);
    chooser.title(title.c_str());
    std::string filter = FltkFilter(request.filter);
    if (!filter.empty()) chooser.filter(filter.c_str());
    chooser.filter_value(request.filter_index - 1);
    std::string folder = WinToHostPath(request.folder).string();
    if (!folder.empty()) chooser.directory(folder.c_str());
    // The chooser takes a name without a folder as one in the process's own directory.
    std::string name = win::AnsiToUtf8(win::WinFileNameOf(request.file_name));
    if (!name.empty()) name = folder.empty() ? name : (fs::path(folder) / name).string();
    if (!name.empty()) chooser.preset_file(name.c_str());
    if (request.overwrite_prompt) chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
    return Chosen(chooser);
  }

  std::optional<std::string> ChooseFolder(const std::string& prompt) override {
    Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    std::string title = win::AnsiToUtf8(prompt);
    chooser.title(title.c_str());
    // It opens on the machine's drives, as the shell's browser opens on "My Computer".
    std::string drives = win::CurrentMachine().Dir().string();
    chooser.directory(drives.c_str());
    return Chosen(chooser);
  }

  void ShowError(const std::string& title, const std::string& text) override {
    ShowMessageDialog(title, text, TMsgDlgType::mtError, {SMsgDlgOK});
  }

  void ProcessEvents() override { Fl::check(); }

  void Wait(const std::vector<int>& fds, DWORD ms) override {
    for (int fd : fds) {
      if (watched_.insert(fd).second) Fl::add_fd(fd, FL_READ, PumpFromToolkit);
    }
    ArmTimer(ms);
    Fl::wait(1e20);
  }

 private:
  std::set<int> watched_;
};

}  // namespace

std::unique_ptr<TBackend> MakeFltkBackend() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  fl_open_display(display);
  // Always FLTK's own chooser: the same look on every desktop, and one a script can drive.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  UseChineseToolkitTexts();
  return std::make_unique<TFltkBackend>();
}
