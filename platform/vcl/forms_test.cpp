/*
 * Tests forms from description text to running events. Probe components write a log that shows the
 * order of creating, reading and loading, with and without a designer as owner. A realistic form
 * then checks the property values, the event handlers and the ways of closing, and a form with a
 * variable description checks the error messages. The forms do all their reading in their
 * constructors, so what the tests look at is already complete, or the constructor has thrown. The
 * probe log and Application are shared between tests and have to be left or made empty.
 */
#include "platform/vcl/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/application.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/files/code_page.h"

namespace {

// Global because the probes write to it from their constructors, before a test can reach them.
// Each test that uses it clears it first.
std::vector<std::string> probe_log;

// Writes down what it sees of its states while it is made, read and loaded.
class TProbe : public TComponent {
 public:
  // The name is still empty here, as the reader sets it only after construction; hence the log
  // entries that begin with a colon. The owner is already loading, the probe itself not yet.
  explicit TProbe(TComponent* owner) : TComponent(owner) {
    Log(std::string("created") + (owner->ComponentState().Contains(csLoading) ? ", owner loading" : ""));
  }
  void Loaded() override {
    // The base class goes first, because it takes the loading mark away; the entry below would
    // otherwise end in [loading].
    TComponent::Loaded();
    Log(std::string("loaded") + (Owner()->FindComponent("Probe2") ? ", sees Probe2" : ""));
  }
  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override {
    // Left and Top go to the base class, which accepts them for a component that is not a control;
    // an unknown name would end the reading with an error.
    if (!SameText(name, "Note")) return TComponent::ReadProperty(reader, name, value);
    Log("read " + reader.String(value));
    return true;
  }

 private:
  void Log(const std::string& what) {
    std::string states;
    if (ComponentState().Contains(csLoading)) states += " [loading]";
    if (ComponentState().Contains(csDesigning)) states += " [designing]";
    probe_log.push_back(Name() + ": " + what + states);
  }
};

class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* owner) : TForm(owner) {
    // Must come before ReadForm, which looks the class up. Making a second form merely replaces
    // the factory.
    RegisterClass<TProbe>("TProbe");
    BindHandler("FormCreate", &TProbeForm::FormCreate);
    ReadForm(R"(object ProbeForm: TProbeForm
  OnCreate = FormCreate
  object Probe1: TProbe
    Left = 8
    Top = 8
    Note = 'first'
  end
  object Probe2: TProbe
    Note = 'second'
  end
end)");
  }
  // Runs inside the constructor, from ReadForm, and records whether the first probe has lost its
  // loading mark by then.
  void FormCreate(TObject*) {
    probe_log.push_back(std::string("FormCreate") + (Probe1Loaded() ? " after Loaded" : ""));
  }

 private:
  bool Probe1Loaded() const { return !FindComponent("Probe1")->ComponentState().Contains(csLoading); }
};

// Each probe is created and read before the next one is made, but Loaded waits for both: Probe1
// already sees Probe2 there. OnCreate comes last of all.
TEST(Forms, ComponentsAreLoadingWhileTheDescriptionIsReadAndLoadedOnceItIsWhole) {
  probe_log.clear();
  TProbeForm form(nullptr);
  EXPECT_EQ(probe_log, (std::vector<std::string>{
                           ": created, owner loading",
                           "Probe1: read first [loading]",
                           ": created, owner loading",
                           "Probe2: read second [loading]",
                           "Probe1: loaded, sees Probe2",
                           "Probe2: loaded, sees Probe2",
                           "FormCreate after Loaded",
                       }));
  EXPECT_TRUE(form.ComponentState().Empty());
}

TEST(Forms, AFormInsideADesignerKnowsItFromItsPartsConstructorsOnAndRunsNoHandlers) {
  probe_log.clear();
  TComponent designer(nullptr);
  // Set before the form is made, so that the probes see the designing state in their constructors
  // already.
  designer.SetDesigning(true);
  // Owned by the designer, which frees it at the end of the test.
  auto* form = new TProbeForm(&designer);
  EXPECT_EQ(probe_log.front(), ": created, owner loading [designing]");
  // The last entry comes from Loaded, which proves that FormCreate did not run although the
  // description names it.
  EXPECT_EQ(probe_log.back(), "Probe2: loaded, sees Probe2 [designing]");
  form->Show();
  EXPECT_EQ(form->Window(), nullptr);
}

// Some gaps are intended: Width and Height are left to be derived from the client size, Label1 has
// no field in the class, OpenDialog1 gives no Options and the second panel no Text. The backslash
// in the Edit1 text stands for itself, both in the raw literal and in the description. The text
// may not contain a closing parenthesis followed directly by a double quote, which would end the
// literal.
constexpr const char* kMainDescription = R"(object Form1: TForm1
  Left = 192
  Top = 107
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Kelvo'#20256#30495
  ClientHeight = 223
  ClientWidth = 361
  Color = clBtnFace
  Font.Charset = GB2312_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = '宋体'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 12
  OnClose = FormClose
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 16
    Top = 20
    Width = 72
    Height = 12
    Caption = '目录'
  end
  object Button1: TButton
    Left = 96
    Top = 18
    Width = 17
    Height = 17
    Caption = '*'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Edit1: TEdit
    Left = 120
    Top = 16
    Width = 225
    Height = 20
    TabOrder = 1
    Text = 'D:\'
  end
  object SpeedButton1: TSpeedButton
    Left = 96
    Top = 56
    Width = 161
    Height = 33
    Flat = True
    OnClick = Button1Click
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 204
    Width = 361
    Height = 19
    Panels = <
      item
        Text = 'ready'
        Width = 300
      end
      item
        Width = 50
      end>
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'ovx'
    Filter = 'OVX|*.ovx|All Files(*.*)|*.*'
    Left = 24
    Top = 104
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'bmp'
    Filter = 'BMP Files(*.bmp)|*.bmp'
    Options = [ofOverwritePrompt, ofHideReadOnly]
  end
end)";

// A form as a program would write it: fields and handlers are bound first and ReadForm is called
// last. The member initializers have run by the time the constructor body starts, so the fields
// filled by ReadForm keep their values, and events is ready when FormCreate adds to it.
class TForm1 : public TForm {
 public:
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  std::vector<std::string> events;
  // What FormClose answers; a test changes it between two closings.
  TCloseAction close_action = caHide;
  bool fail_on_close = false;

  explicit TForm1(TComponent* owner) : TForm(owner) {
    BindField("Button1", Button1);
    BindField("Edit1", Edit1);
    BindField("SpeedButton1", SpeedButton1);
    BindField("StatusBar1", StatusBar1);
    BindField("OpenDialog1", OpenDialog1);
    BindField("SaveDialog1", SaveDialog1);
    BindHandler("FormCreate", &TForm1::FormCreate);
    BindHandler("FormClose", &TForm1::FormClose);
    BindHandler("Button1Click", &TForm1::Button1Click);
    ReadForm(kMainDescription);
  }

  void FormCreate(TObject* Sender) { events.push_back(Sender == this ? "create" : "create?"); }
  void FormClose(TObject*, TCloseAction& Action) {
    events.push_back("close");
    // Thrown before Action is set, so Close goes on with its default, caHide.
    if (fail_on_close) throw Exception("Unable to write to kelvofax.ini");
    Action = close_action;
  }
  // Serves two controls, and the name of the sender tells the clicks apart.
  void Button1Click(TObject* Sender) {
    events.push_back(static_cast<TComponent*>(Sender)->Name() + " click");
  }
};

TEST(Forms, ReadsTheFormsAndControlsPropertiesFromTheDescription) {
  TForm1 form(nullptr);
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption, "Kelvo" + win::Utf8ToAnsi("传真"));
  EXPECT_EQ(form.Left, 192);
  EXPECT_EQ(form.ClientWidth, 361);
  EXPECT_EQ(form.ClientHeight, 223);
  // 361 + 8 = 369, and for the height 223 + 27 = 250; the description gives only the client size.
  EXPECT_EQ(form.Width, 369);  // the frame of a captioned window with a sizing border
  EXPECT_EQ(form.Height, 250);
  EXPECT_EQ(form.BorderIcons, (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(form.Color, clBtnFace);
  EXPECT_EQ(form.Position, poScreenCenter);
  EXPECT_EQ(form.Font->Name, win::Utf8ToAnsi("宋体"));
  EXPECT_EQ(form.Font->Charset, GB2312_CHARSET);
  // The height of -12 in the description means 12 pixels, and 12 * 72 / 96 gives 9 points.
  EXPECT_EQ(form.Font->PixelHeight(), 12);
  EXPECT_EQ(form.Font->Size(), 9);
  EXPECT_EQ(form.Edit1->Text, "D:\\");
  EXPECT_EQ(form.Edit1->Parent(), &form);
  EXPECT_EQ(form.Edit1->TabOrder, 1);
  EXPECT_EQ(form.Button1->Caption, "*");
  EXPECT_TRUE(form.SpeedButton1->Flat);
  EXPECT_TRUE(form.SpeedButton1->Glyph->Empty());
  ASSERT_EQ(form.StatusBar1->Panels->Count(), 2);
  EXPECT_EQ(form.StatusBar1->Panels->Items[0]->Text, "ready");
  EXPECT_EQ(form.StatusBar1->Panels->Items[0]->Width, 300);
  EXPECT_EQ(form.StatusBar1->Panels->Items[1]->Text, "");
  EXPECT_EQ(form.OpenDialog1->Filter, "OVX|*.ovx|All Files(*.*)|*.*");
  EXPECT_EQ(form.OpenDialog1->DefaultExt, "ovx");
  // These are the defaults, as the description leaves Options out. The set given for SaveDialog1
  // replaces them altogether, so ofEnableSizing is gone there.
  EXPECT_EQ(form.OpenDialog1->Options, (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
  EXPECT_EQ(form.SaveDialog1->Options, (TOpenOptions{ofOverwritePrompt, ofHideReadOnly}));
  // Names are found regardless of case, and a component is reachable by name even without a field.
  EXPECT_EQ(form.FindComponent("label1")->Name(), "Label1");
}

// The form is made without Application, so it is not the main form, and closing it only hides it
// or, with caNone, leaves it open. Both attempts call FormClose, which is why close appears twice
// in the log.
TEST(Forms, EventsReachTheHandlersTheirDescriptionNames) {
  TForm1 form(nullptr);
  form.Button1->Click();
  form.SpeedButton1->Click();
  form.Show();
  EXPECT_TRUE(form.Visible);
  form.Close();  // caHide
  EXPECT_FALSE(form.Visible);
  form.close_action = caNone;
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Visible);
  EXPECT_EQ(form.events,
            (std::vector<std::string>{"create", "Button1 click", "SpeedButton1 click", "close", "close"}));
}

TEST(Forms, ClosingTheMainFormEndsTheApplicationEvenWhenOnCloseFails) {
  TForm1* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(Application->MainForm(), form);
  form->fail_on_close = true;
  // The error raised by FormClose goes to the standard error output, which has to be captured
  // before the form is closed.
  testing::internal::CaptureStderr();
  form->Close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to write to kelvofax.ini\n");
  EXPECT_TRUE(Application->Terminated());
  // Also cleans up for the other tests, as Application is shared: the form is freed, the main form
  // forgotten and the terminated state taken back. The local pointer must not be used after this.
  Application->Run();  // ends at once and frees the forms
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_FALSE(Application->Terminated());
}

// A form whose description and fields the test gives.
class TLooseForm : public TForm {
 public:
  TEdit* Edit1 = nullptr;
  // If ReadForm throws, the TForm part is already complete and its destructor runs, so the
  // components made so far are freed although no TLooseForm ever existed.
  TLooseForm(const std::string& description, bool bind_edit) : TForm(nullptr) {
    if (bind_edit) BindField("Edit1", Edit1);
    BindHandler("Button1Click", &TLooseForm::Button1Click);
    BindHandler("FormClose", &TLooseForm::FormClose);
    ReadForm(description);
  }
  void Button1Click(TObject*) {}
  void FormClose(TObject*, TCloseAction&) {}
};

TEST(Forms, ADescriptionThatDoesNotFitTheClassesNamesTheLineAndTheProperty) {
  struct Case {
    const char* body;
    bool bind_edit;
    const char* message;
  };
  const Case cases[] = {
      {"  Foo = 1\n", false, "line 2: Error reading F.Foo: Property Foo does not exist"},
      {"  Left = 'x'\n", false, "line 2: Error reading F.Left: Invalid property value"},
      {"  Left = 4294967295\n", false, "line 2: Error reading F.Left: Invalid property value"},
      {"  Position = poMiddle\n", false, "line 2: Error reading F.Position: Invalid property value"},
      {"  BorderIcons = [biNone]\n", false, "line 2: Error reading F.BorderIcons: Invalid property value"},
      {"  Font.Charset = 256\n", false, "line 2: Error reading F.Font.Charset: Invalid property value"},
      {"  object X1: TNothing\n  end\n", false, "line 2: Class TNothing not found"},
      {"  object Button1: TButton\n    OnClick = NoSuchClick\n  end\n", false,
       "line 3: Error reading Button1.OnClick: Handler NoSuchClick not found"},
      {"  object Button1: TButton\n    OnClick = FormClose\n  end\n", false,
       "line 3: Error reading Button1.OnClick: Handler FormClose does not fit this event"},
      {"  object Edit1: TEdit\n  end\n  object Edit1: TEdit\n  end\n", false,
       "line 4: Error creating Edit1: A component named Edit1 already exists"},
      {"  object Button1: TButton\n    object Inner: TButton\n    end\n  end\n", false,
       "line 3: Button1 cannot own components"},
      {"", true, "line 1: Field F.Edit1 has no component in the description"},
      {"  object Edit1: TLabel\n  end\n", true, "line 2: Field F.Edit1 cannot hold a TLabel"},
      {"  object StatusBar1: TStatusBar\n    Panels = <\n      item\n        Foo = 1\n      end>\n  end\n",
       false, "line 3: Error reading StatusBar1.Panels: Property Foo does not exist"},
      {"  object SpeedButton1: TSpeedButton\n    Glyph.Data = {00}\n  end\n", false,
       "line 3: Error reading SpeedButton1.Glyph.Data: Bitmap image is not valid"},
  };
  for (const Case& c : cases) {
    std::string description = std::string("object F: TF\n") + c.body + "end\n";
    try {
      // The error leaves through the constructor, so the next line is reached only if the
      // description was accepted.
      TLooseForm form(description, c.bind_edit);
      ADD_FAILURE() << "no error for:\n" << description;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message, c.message) << description;
    }
  }
  // A syntax error keeps its own type, since parsing is over before the reader, with its
  // EReadError messages, begins.
  EXPECT_THROW(TLooseForm("object F: TF\n  Left = \nend", false), EParserError);
}

}  // namespace
