/*
 * Ties a form's life to its description and its backend window. ReadForm parses the text, has the
 * component tree built, runs OnCreate and then shows the form if it is to be visible; on the way
 * ReadProperty takes the form's own properties and passes the others to TControl. The window
 * exists only while the form is shown: Show makes it and Hide destroys it. Close asks OnClose what
 * to do and then ends the application, hides the form or releases it.
 */
#include "platform/vcl/forms.h"

#include "platform/vcl/application.h"

TForm::TForm(TComponent* owner) : TControl(owner) {
  Visible.SetQuietly(false);
  // Assigning Visible opens or closes the window. Show and Hide therefore set the value quietly,
  // as they are called from here.
  Visible.OnChanged([this] {
    if (ComponentState().Contains(csLoading)) return;  // shown once it has been read
    Visible ? Show() : Hide();
  });
}

// The window was made from this form, so it goes while the form's members still exist.
TForm::~TForm() { window_.reset(); }

void TForm::Show() {
  Visible.SetQuietly(true);
  // A second Show keeps the window there is. Inside a designer Visible becomes true, but no window
  // is made.
  if (!window_ && !ComponentState().Contains(csDesigning)) window_ = CurrentBackend().ShowForm(this);
}

void TForm::Hide() {
  Visible.SetQuietly(false);
  window_.reset();
}

void TForm::Close() {
  TCloseAction action = caHide;
  if (OnClose) {
    try {
      OnClose(this, action);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  // caNone keeps even the main form open; for the main form the other two actions both end the
  // application.
  if (action == caNone) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else {
    Release();
  }
}

void TForm::Release() {
  Hide();
  // Deletion has to wait, because the call may come from an event of this very form, whose code
  // still has to return.
  Application->ReleaseLater(this);
}

void TForm::ReadForm(const std::string& description) {
  // The text is parsed completely before the tree is touched, so a syntax error leaves the form as
  // it was.
  ReadComponentTree(this, ParseFormDescription(description), bindings_);
  if (OnCreate && !ComponentState().Contains(csDesigning)) {
    try {
      OnCreate(this);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  // While loading, a change of Visible opened no window, so it is made up for here. If OnCreate
  // has already shown the form, this does nothing more.
  if (Visible) Show();
}

bool TForm::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Caption")) {
    Caption = reader.String(value);
  } else if (SameText(name, "Width") || SameText(name, "ClientWidth")) {
    // Outer and client size are kept in step whichever one is given: ClientWidth 361 makes Width
    // 369, and Width 369 makes ClientWidth 361. If both are given, the later one decides.
    int width = reader.Integer(value);
    bool outer = SameText(name, "Width");
    Width = outer ? width : width + kFormFrameWidth;
    ClientWidth = outer ? width - kFormFrameWidth : width;
  } else if (SameText(name, "Height") || SameText(name, "ClientHeight")) {
    int height = reader.Integer(value);
    bool outer = SameText(name, "Height");
    Height = outer ? height : height + kFormFrameHeight;
    ClientHeight = outer ? height - kFormFrameHeight : height;
  } else if (SameText(name, "BorderIcons")) {
    BorderIcons = reader.Set<TBorderIcon, 4>(value, {{"biSystemMenu", biSystemMenu},
                                                     {"biMinimize", biMinimize},
                                                     {"biMaximize", biMaximize},
                                                     {"biHelp", biHelp}});
  } else if (SameText(name, "Color")) {
    Color = reader.Color(value);
  } else if (SameText(name, "Icon.Data")) {
    Icon->ReadData(reader.Binary(value));
  } else if (SameText(name, "Position")) {
    Position = reader.Enumeration<TPosition>(value, {{"poDesigned", poDesigned},
                                                     {"poDefault", poDefault},
                                                     {"poScreenCenter", poScreenCenter},
                                                     {"poDesktopCenter", poDesktopCenter}});
  } else if (SameText(name, "Font.Name")) {
    Font->Name = reader.String(value);
  } else if (SameText(name, "Font.Height")) {
    Font->Height = reader.Integer(value);
  } else if (SameText(name, "Font.Size")) {
    Font->SetSize(reader.Integer(value));
  } else if (SameText(name, "Font.Charset")) {
    Font->Charset = reader.Charset(value);
  } else if (SameText(name, "Font.Color")) {
    Font->Color = reader.Color(value);
  } else if (SameText(name, "Font.Style")) {
    Font->Style = reader.Set<TFontStyle, 4>(value, {{"fsBold", fsBold},
                                                    {"fsItalic", fsItalic},
                                                    {"fsUnderline", fsUnderline},
                                                    {"fsStrikeOut", fsStrikeOut}});
  } else if (SameText(name, "OnCreate")) {
    OnCreate = reader.Handler<TNotifyEvent>(value);
  } else if (SameText(name, "OnClose")) {
    OnClose = reader.Handler<TCloseEvent>(value);
  } else if (SameText(name, "PixelsPerInch") || SameText(name, "TextHeight")) {
    // The call stays for its check: a value that is not a 32-bit integer is still an error.
    reader.Integer(value);  // the designer's screen: nothing to scale on ours
  } else {
    return TControl::ReadProperty(reader, name, value);
  }
  return true;
}
