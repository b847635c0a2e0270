// The application object: its title, its forms, the message loop and the standard error
// display.
//
//   int main(int argc, char** argv) {
//     Application->Initialize(headless ? TUserInterface::Headless : TUserInterface::Automatic);
//     Application->Title = "...";
//     Application->CloseMainFormOnSignal(SIGTERM);
//     Application->CreateForm(Form1);
//     Application->Run();
//   }
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/property.h"
#include "platform/win/windows/win_messages.h"

enum class TUserInterface {
  Automatic,  // the GUI when a display can be opened, else headless
  Headless,
};

class TApplication : public TComponent {
 public:
  TApplication();

  // The caption of message boxes and of the application's window (ANSI code page).
  TProperty<std::string> Title;

  // Chooses the backend; without a call everything stays headless.
  void Initialize(TUserInterface user_interface = TUserInterface::Automatic);
  // True when Initialize found a display: forms get real windows.
  bool ShowsWindows() const { return shows_windows_; }
  // Why Initialize chose no windows (no display, the GUI's module missing); empty when it shows them.
  const std::string& NoWindowsReason() const { return no_windows_reason_; }

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (!main_form_) main_form_ = reference;
  }
  TForm* MainForm() const;

  // Shows the main form and runs the message loop on the main thread: the platform's messages
  // (those that other processes send included), the calls that threads synchronise, and the
  // toolkit's events. Ends when the main form closes, on Terminate or WM_QUIT; then frees the
  // application's forms.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles whatever is waiting (messages, synchronised calls, toolkit events) without waiting.
  void ProcessMessages();

  // The standard error display for the exception being handled (call it inside a catch).
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& error);

  // The application's hidden window, the owner of its dialogs; 0 without a machine.
  HWND Handle();

  // From now on the signal closes the main form as its close box would. Safe to run while the
  // loop waits: the handler only marks the request and wakes the loop.
  static void CloseMainFormOnSignal(int signal);

  // Frees the form at the next pass of the loop (see TForm::Release).
  void ReleaseLater(TForm* form);

 private:
  void DispatchPlatformMessages();
  bool DispatchOneMessage();
  void FreeReleasedForms();
  void DestroyForms();

  TForm* main_form_ = nullptr;
  std::atomic<bool> terminated_{false};
  bool shows_windows_ = false;
  std::string no_windows_reason_;
  HWND handle_ = 0;
  std::vector<TForm*> released_;
};

extern TApplication* const Application;

// True while a long job's PeekMessageA serves the toolkit's events: the job takes the platform's
// messages itself, so a toolkit's loop must leave them to it.
bool ServingJobYield();
