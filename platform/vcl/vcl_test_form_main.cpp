// A small form run as a program of its own, for the tests of the component library.
//   vcl_test_form [--headless] [--machine DIR]
// Prints "created" once the form exists and "closed TEXT" (Edit1's text) when it closes; SIGINT
// and SIGTERM close it as the close box would. With a machine, its hidden window (class
// "TPUtilWindow", caption "vcl test form") answers message WM_USER + 1 by setting Edit1's text
// and the second status panel to "sent" and returning 42.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/vcl/application.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/util_window.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/machine.h"

namespace {

constexpr const char* kDescription = R"(
object TestForm: TTestForm
  Left = 100
  Top = 80
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'VCL '#27979#35797#31383#20307
  ClientHeight = 120
  ClientWidth = 300
  Color = clBtnFace
  Font.Charset = GB2312_CHARSET
  Font.Height = -12
  Font.Name = #23435#20307
  Position = poDesigned
  OnClose = FormClose
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 16
    Top = 20
    Width = 72
    Height = 12
    Caption = '文件目录'
  end
  object Edit1: TEdit
    Left = 96
    Top = 16
    Width = 180
    Height = 20
    TabOrder = 0
    Text = 'D:\'
  end
  object Button1: TButton
    Left = 96
    Top = 50
    Width = 100
    Height = 25
    Caption = 'Button1'
    TabOrder = 1
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 101
    Width = 300
    Height = 19
    Panels = <
      item
        Text = 'ready'
        Width = 200
      end
      item
        Width = 50
      end>
  end
end
)";

constexpr UINT kMsgSetText = WM_USER + 1;

class TTestForm : public TForm {
 public:
  TEdit* Edit1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  explicit TTestForm(TComponent* Owner) : TForm(Owner) {
    BindField("Edit1", Edit1);
    BindField("StatusBar1", StatusBar1);
    BindHandler("FormCreate", &TTestForm::FormCreate);
    BindHandler("FormClose", &TTestForm::FormClose);
    ReadForm(kDescription);
  }
  ~TTestForm() override {
    if (window_) DeallocateHWnd(window_);
  }

  void FormCreate(TObject*) {
    if (win::HasCurrentMachine()) {
      window_ = AllocateHWnd([this](TMessage& message) { WindowProcedure(message); });
      SetWindowTextA(window_, "vcl test form");
    }
    std::printf("created\n");
    std::fflush(stdout);
  }

  void FormClose(TObject*, TCloseAction&) {
    std::printf("closed %s\n", win::AnsiToUtf8(Edit1->Text).c_str());
    std::fflush(stdout);
  }

 private:
  void WindowProcedure(TMessage& message) {
    if (message.Msg != kMsgSetText) {
      message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
      return;
    }
    Edit1->Text = "sent";
    StatusBar1->Panels->Items[1]->Text = "sent";
    message.Result = 42;
  }

  HWND window_ = 0;
};

TTestForm* TestForm = nullptr;

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string machine;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--machine" && i + 1 < argc) {
      machine = argv[++i];
    } else {
      std::fprintf(stderr, "usage: vcl_test_form [--headless] [--machine DIR]\n");
      return 2;
    }
  }
  std::string error;
  if (!machine.empty() && !win::OpenMachine(machine, &error)) {
    std::fprintf(stderr, "vcl_test_form: %s\n", error.c_str());
    return 1;
  }
  try {
    Application->Initialize(headless ? TUserInterface::Headless : TUserInterface::Automatic);
    Application->Title = "vcl test";
    TApplication::CloseMainFormOnSignal(SIGINT);
    TApplication::CloseMainFormOnSignal(SIGTERM);
    Application->CreateForm(TestForm);
    Application->Run();
  } catch (const std::exception& e) {
    Application->ShowException(e);
    return 1;
  }
  return 0;
}
