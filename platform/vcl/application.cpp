#include "platform/vcl/application.h"

#include <algorithm>
#include <csignal>

#include "platform/vcl/gui_module.h"
#include "platform/vcl/headless_backend.h"
#include "platform/vcl/synchronize.h"
#include "platform/win/files/machine.h"

namespace {

volatile std::sig_atomic_t close_requested = 0;

void RequestClose(int) {
  close_requested = 1;
  WakeMainThread();
}

constexpr const char* kApplicationWindowClass = "TApplication";

bool serving_job_yield = false;

// Runs inside every PeekMessageA: a long job on the main thread that yields with PeekMessageA
// (a conversion, the installer's waits) serves the other threads' synchronised calls and the
// toolkit's events as the loop would, so a fax still arrives and the window still answers. The
// toolkit's events may lead to PeekMessageA again: that inner call serves nothing more.
void ServeOutsideEvents() {
  if (serving_job_yield || !IsMainThread()) return;
  serving_job_yield = true;
  try {
    CheckSynchronize();
    CurrentBackend().ProcessEvents();
  } catch (...) {
    Application->HandleException(Application);
  }
  serving_job_yield = false;
}

}  // namespace

bool ServingJobYield() { return serving_job_yield; }

TApplication* const Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {
  Title.OnChanged([this] {
    if (handle_) SetWindowTextA(handle_, Title.Get().c_str());
  });
}

void TApplication::Initialize(TUserInterface user_interface) {
  std::unique_ptr<TBackend> gui;
  no_windows_reason_ = "run headless";
  if (user_interface == TUserInterface::Automatic) gui = LoadGuiBackend(&no_windows_reason_);
  shows_windows_ = gui != nullptr;
  if (shows_windows_) no_windows_reason_.clear();
  SetBackend(gui ? std::move(gui) : std::make_unique<THeadlessBackend>());
  win::SetOutsideEventsHook(ServeOutsideEvents);
}

TForm* TApplication::MainForm() const {
  for (int i = 0; i < ComponentCount(); ++i) {
    if (Components(i) == main_form_) return main_form_;
  }
  return nullptr;
}

void TApplication::Run() {
  if (TForm* form = MainForm()) form->Show();
  while (!terminated_) {
    ProcessMessages();
    if (terminated_) break;
    std::vector<int> fds{MainThreadWakeFd()};
    DWORD ms = INFINITE;
    if (win::HasCurrentMachine()) {
      fds.push_back(win::MessageQueueWaitFd());
      ms = win::MessageQueueWaitTime();
    }
    CurrentBackend().Wait(fds, ms);
  }
  DestroyForms();
  terminated_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  // As on Windows: the quit message ends every loop, also that of a long job which yields with
  // PeekMessageA (a conversion stops with its "Got quit message").
  if (IsMainThread() && win::HasCurrentMachine()) PostQuitMessage(0);
  WakeMainThread();
}

void TApplication::ProcessMessages() {
  if (!IsMainThread()) return;
  CheckSynchronize();
  if (close_requested) {
    close_requested = 0;
    if (TForm* form = MainForm()) {
      form->Close();
    } else {
      Terminate();
    }
  }
  DispatchPlatformMessages();
  CurrentBackend().ProcessEvents();
  FreeReleasedForms();
}

void TApplication::DispatchPlatformMessages() {
  if (!win::HasCurrentMachine()) return;
  for (bool more = true; more && !terminated_;) {
    try {
      more = DispatchOneMessage();
    } catch (...) {
      HandleException(this);
    }
  }
  // Ending: only the quit message is taken, so that the queue does not stay readable.
  MSG quit;
  if (terminated_) PeekMessageA(&quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// Sent messages run inside PeekMessageA; a posted one is dispatched here. False when none is left.
bool TApplication::DispatchOneMessage() {
  MSG message{};
  if (!PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return false;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void TApplication::HandleException(TObject*) {
  std::exception_ptr error = std::current_exception();
  // A job stopped by the ending application is not reported: on Windows the quit message waiting
  // closes the box at once.
  if (!error || terminated_) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& error) {
  const auto* library_error = dynamic_cast<const Exception*>(&error);
  CurrentBackend().ShowError(Title, library_error ? library_error->Message : error.what());
}

HWND TApplication::Handle() {
  if (handle_ && IsWindow(handle_)) return handle_;
  if (!win::HasCurrentMachine()) return 0;
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.lpszClassName = kApplicationWindowClass;
  RegisterClassA(&window_class);  // fails harmlessly once registered
  handle_ = CreateWindowExA(0, kApplicationWindowClass, Title.Get().c_str(), WS_POPUP, 0, 0, 0, 0, 0, 0, 0,
                            nullptr);
  return handle_;
}

void TApplication::CloseMainFormOnSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = RequestClose;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void TApplication::ReleaseLater(TForm* form) {
  if (std::find(released_.begin(), released_.end(), form) == released_.end()) released_.push_back(form);
  WakeMainThread();
}

void TApplication::FreeReleasedForms() {
  std::vector<TForm*> released;
  released.swap(released_);
  for (TForm* form : released) delete form;
}

void TApplication::DestroyForms() {
  FreeReleasedForms();
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  main_form_ = nullptr;
}
