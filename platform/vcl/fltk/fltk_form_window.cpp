/*
 * Builds an FLTK window from a form's components and keeps the two in step. The constructor makes
 * a widget for each control of a kind it knows, records it in widgets_ and fills it through
 * Changed, the path that later property changes take too. In the other direction, FLTK callbacks
 * receive the control or form as their data pointer and act on it. The pointers are plain ones, so
 * form and controls must stay alive while the window can run callbacks. Controls hold ANSI text
 * and widgets UTF-8, so text is converted on the way.
 */
#include "platform/vcl/fltk/fltk_form_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

#include "platform/vcl/application.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/fltk/fltk_text.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/files/code_page.h"

namespace {

// Runs a handler from an FLTK callback: errors go to the standard error display, never
// through FLTK.
template <class F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (...) {
    // Called within the catch block, where the exception is still the current one.
    Application->HandleException(Application);
  }
}

void OnClick(Fl_Widget*, void* control) {
  Guarded([control] {
    // The pointer was stored as a TControl*, and a void* must be cast back to that same type
    // before dynamic_cast can find the real class.
    auto* component = static_cast<TControl*>(control);
    if (auto* button = dynamic_cast<TButton*>(component)) button->Click();
    if (auto* speed = dynamic_cast<TSpeedButton*>(component)) speed->Click();
  });
}

// The text and its font; the font follows the characters typed.
void ShowText(Fl_Input* input, const TFont& font, const std::string& utf8) {
  // Equal text is not set again, because setting it moves the cursor, which would disturb someone
  // typing in the middle.
  if (utf8 != input->value()) input->value(utf8.c_str());
  input->textfont(FltkFont(font, utf8));
  input->textsize(font.PixelHeight());
  input->textcolor(FltkColor(font.Color));
}

void OnEditChanged(Fl_Widget* widget, void* control) {
  auto* input = static_cast<Fl_Input*>(widget);
  // Registered as a TEdit*, not as the TControl* that OnClick gets, so it is cast back to exactly
  // that.
  auto* edit = static_cast<TEdit*>(control);
  edit->Text.SetQuietly(win::Utf8ToAnsi(input->value()));
  // The text passed is the widget's own, so only the font, size and colour are set here.
  ShowText(input, *edit->Parent()->Font, input->value());
}

void OnCloseBox(Fl_Widget*, void* form) {
  // FLTK also runs a window's callback for the Escape key, as a shortcut; without this test the
  // key would close the form.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;  // only the close box closes
  Guarded([form] { static_cast<TForm*>(form)->Close(); });
}

// Which of the title bar's buttons the window manager shows (the Motif hints most of them
// read): a form without biMaximize cannot be maximised.
void SetBorderIcons(Fl_Window* window, const TBorderIcons& icons) {
  enum : long { kFunctions = 1, kDecorations = 2 };
  enum : long { kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
  enum : long {
    kDecorBorder = 2,
    kDecorTitle = 8,
    kDecorMenu = 16,
    kDecorMinimize = 32,
    kDecorMaximize = 64
  };
  // The first element says which of the others count; the last two stay unused. With biMinimize
  // alone, the functions are 4 + 32 + 8 = 44 and the decorations 2 + 8 + 32 = 42.
  long hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle, 0, 0};
  if (icons.Contains(biMinimize)) {
    hints[1] |= kFuncMinimize;
    hints[2] |= kDecorMinimize;
  }
  if (icons.Contains(biMaximize)) {
    hints[1] |= kFuncMaximize;
    hints[2] |= kDecorMaximize;
  }
  if (icons.Contains(biSystemMenu)) hints[2] |= kDecorMenu;
  Atom motif_hints = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, and counts
  // elements, not bytes.
  XChangeProperty(fl_display, fl_xid(window), motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

void ShowLabel(Fl_Widget* widget, const TFont& font, const std::string& ansi) {
  std::string label = FltkLabel(ansi);
  widget->copy_label(label.c_str());
  widget->labelfont(FltkFont(font, label));
  widget->labelsize(font.PixelHeight());
  widget->labelcolor(FltkColor(font.Color));
}

}  // namespace

TFltkFormWindow::TFltkFormWindow(TForm* form) : form_(form) {
  // A new FLTK window is the current group, so the widgets made by AddControl become its children
  // until end() is called.
  window_ = new Fl_Double_Window(form->ClientWidth, form->ClientHeight);
  window_->copy_label(FltkLabel(form->Caption).c_str());  // the window manager draws it
  window_->color(FltkColor(form->Color));
  window_->callback(OnCloseBox, form);
  // Equal smallest and largest sizes keep the user from resizing the window, whose controls have
  // fixed places.
  window_->size_range(form->ClientWidth, form->ClientHeight, form->ClientWidth, form->ClientHeight);
  for (int i = 0; i < form->ComponentCount(); ++i) {
    if (auto* control = dynamic_cast<TControl*>(form->Components(i))) AddControl(control);
  }
  window_->end();
  if (!form->Icon->Empty()) {
    std::vector<uint8_t> rgba = form->Icon->ToRgba();
    Fl_RGB_Image icon(rgba.data(), form->Icon->Width(), form->Icon->Height(), 4);
    window_->icon(&icon);  // FLTK keeps a copy
  }
  // The place is set before show, and the border hints after it, since there is no X window to put
  // them on until then.
  Place();
  window_->show();
  SetBorderIcons(window_, form->BorderIcons);
}

TFltkFormWindow::~TFltkFormWindow() {
  // Takes the window off the screen at once, as the deletion below is only queued.
  window_->hide();
  Fl::delete_widget(window_);  // after the event that may be running in one of its widgets
}

// The outer frame is where Left and Top put it, or centred on the screen.
void TFltkFormWindow::Place() {
  // Without a position, the window manager chooses the place.
  if (form_->Position == poDefault) return;
  if (form_->Position == poScreenCenter || form_->Position == poDesktopCenter) {
    // Written back to the form, so that Left and Top tell where it was put. A form 400 wide on a
    // screen 1920 wide gets Left = (1920 - 400) / 2 = 760.
    form_->Left = (Fl::w() - form_->Width) / 2;
    form_->Top = (Fl::h() - form_->Height) / 2;
  }
  // FLTK places the client area, so the frame's left and top parts are added. If the frame took 8
  // by 31 pixels in all, the client area would start at Left + 4 and Top + 31 - 4 = Top + 27.
  window_->position(form_->Left + kFormFrameWidth / 2, form_->Top + kFormFrameHeight - kFormFrameWidth / 2);
}

void TFltkFormWindow::AddControl(TControl* control) {
  Fl_Widget* widget = nullptr;
  if (dynamic_cast<TLabel*>(control)) {
    widget = new Fl_Box(control->Left, control->Top, control->Width, control->Height);
    widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  } else if (dynamic_cast<TButton*>(control)) {
    widget = new Fl_Button(control->Left, control->Top, control->Width, control->Height);
    widget->callback(OnClick, control);
  } else if (auto* speed = dynamic_cast<TSpeedButton*>(control)) {
    auto* button = new Fl_Button(control->Left, control->Top, control->Width, control->Height);
    if (speed->Flat) button->box(FL_FLAT_BOX);
    button->down_box(FL_THIN_DOWN_BOX);
    if (!speed->Glyph->Empty()) {
      // The image uses the pixels in place and the button keeps only a pointer to the image, so
      // both are held in members.
      pixels_.push_back(speed->Glyph->ToRgbaWithTransparentCorner());
      images_.push_back(std::make_unique<Fl_RGB_Image>(pixels_.back().data(), speed->Glyph->Width(),
                                                       speed->Glyph->Height(), 4));
      button->image(images_.back().get());
      // Puts the glyph beside the caption; by default FLTK draws an image above the text.
      button->align(FL_ALIGN_IMAGE_NEXT_TO_TEXT);
    }
    button->callback(OnClick, control);
    widget = button;
  } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
    auto* input = new Fl_Input(control->Left, control->Top, control->Width, control->Height);
    // Reports each change as it is typed, not only when the field loses the focus, so that a click
    // handler reads the current Text.
    input->when(FL_WHEN_CHANGED);
    input->callback(OnEditChanged, edit);
    widget = input;
  } else if (auto* bar = dynamic_cast<TStatusBar*>(control)) {
    // The group is now the current one and takes in the panel boxes; its end() makes the window
    // current again.
    auto* group = new Fl_Group(control->Left, control->Top, control->Width, control->Height);
    int x = control->Left;
    for (int i = 0; i < bar->Panels->Count(); ++i) {
      bool last = i + 1 == bar->Panels->Count();
      // The last panel takes the rest of the bar: at Left 0 and 300 wide, panels of 100 and 50 get
      // boxes of 100 and 200.
      int width = last ? control->Left + control->Width - x : bar->Panels->Items[i]->Width;
      auto* panel = new Fl_Box(FL_THIN_DOWN_BOX, x, control->Top, width, control->Height, nullptr);
      panel->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      x += width;
    }
    group->end();
    widget = group;
  }
  // A control of another kind gets no entry in widgets_, and Changed later ignores it.
  if (!widget) return;
  widgets_[control] = widget;
  // Comes after the entry is made, because Changed finds the widget through it.
  Changed(control);
}

void TFltkFormWindow::Changed(TControl* control) {
  if (control == form_) {
    window_->copy_label(FltkLabel(form_->Caption).c_str());
    return;
  }
  auto found = widgets_.find(control);
  if (found == widgets_.end()) return;
  Fl_Widget* widget = found->second;
  const TFont& font = *form_->Font;
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    ShowText(static_cast<Fl_Input*>(widget), font, win::AnsiToUtf8(edit->Text));
  } else if (auto* bar = dynamic_cast<TStatusBar*>(control)) {
    auto* group = static_cast<Fl_Group*>(widget);
    // The boxes were made for the panels present at construction. Both counts are checked, since a
    // panel added later has no box and a removed one leaves its box behind.
    for (int i = 0; i < group->children() && i < bar->Panels->Count(); ++i) {
      ShowLabel(group->child(i), font, bar->Panels->Items[i]->Text);
    }
  } else if (auto* label = dynamic_cast<TLabel*>(control)) {
    ShowLabel(widget, font, label->Caption);
  } else if (auto* button = dynamic_cast<TButton*>(control)) {
    ShowLabel(widget, font, button->Caption);
  } else if (auto* speed = dynamic_cast<TSpeedButton*>(control)) {
    ShowLabel(widget, font, speed->Caption);
  }
  control->Enabled ? widget->activate() : widget->deactivate();
  control->Visible ? widget->show() : widget->hide();
  // FLTK does not redraw by itself when a font, size or colour is set.
  widget->redraw();
}
