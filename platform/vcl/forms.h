// Forms: windows built from a form description, with the handlers of the derived form class.
//
//   class TForm1 : public TForm {
//    public:
//     TEdit* Edit1 = nullptr;
//     explicit TForm1(TComponent* Owner) : TForm(Owner) {
//       BindField("Edit1", Edit1);
//       BindHandler("Button1Click", &TForm1::Button1Click);
//       ReadForm(kForm1Description);
//     }
//     void Button1Click(TObject* Sender);
//   };
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/vcl/backend.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/form_reader.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/set.h"

enum TCloseAction { caNone, caHide, caFree };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, 4>;

enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter };

// The frame around the client area of a captioned window with a sizing border, in the classic
// Windows look: what Width and Height add to ClientWidth and ClientHeight.
constexpr int kFormFrameWidth = 8;
constexpr int kFormFrameHeight = 27;

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  using TControl::Caption;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  TColor Color = clBtnFace;
  // The font of the form and its controls.
  const std::unique_ptr<TFont> Font = std::make_unique<TFont>();
  // What the window manager shows for the window (title bar, task bar); may be empty.
  const std::unique_ptr<TIcon> Icon = std::make_unique<TIcon>();
  TPosition Position = poDesigned;

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;

  // Shows the form's window (nothing is drawn by the headless backend).
  void Show();
  void Hide();
  // What the close box does: OnClose decides (caHide by default); closing the main form ends
  // the application. An error raised by OnClose goes to the standard error display, and the
  // form closes all the same, so that it can always be closed.
  void Close();
  // Frees the form once the current event has been handled.
  void Release();

  // The backend's window while the form is shown, else nullptr.
  TFormWindow* Window() const { return window_.get(); }

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;

 protected:
  // Before ReadForm: the field that gets the component of that name.
  template <class T>
  void BindField(const std::string& name, T*& field) {
    bindings_.Field(name, field);
  }
  // Before ReadForm: the handler that the description's events name.
  template <class C, class... Args>
  void BindHandler(const std::string& name, void (C::*method)(Args...)) {
    C* self = static_cast<C*>(this);
    bindings_.Handler(name, std::function<void(Args...)>([self, method](Args... args) {
                        (self->*method)(std::forward<Args>(args)...);
                      }));
  }
  // Builds the form from its description (raising EParserError or EReadError), then runs
  // OnCreate unless the form is inside a designer (an error there goes to the standard error
  // display) and shows the form if the description made it visible.
  void ReadForm(const std::string& description);

 private:
  TFormBindings bindings_;
  std::unique_ptr<TFormWindow> window_;
};
