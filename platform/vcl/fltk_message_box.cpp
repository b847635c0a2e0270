/*
 * Shows a modal box with an icon, a text and a row of buttons, and returns the result that the
 * pressed button stands for. The text is measured first and the window is laid out around it.
 * Button callbacks write to a BoxState that the waiting function owns and hide the window, which
 * lets the loop end.
 */
#include "platform/vcl/fltk_message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "platform/vcl/fltk_text.h"

namespace {

constexpr int kMargin = 10;
constexpr int kIconSize = 50;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kTextSize = 14;

struct BoxState {
  Fl_Window* window = nullptr;
  int result = mrCancel;
};

// Returns literals because the icon's box keeps the bare pointer; the message and the buttons get
// copy_label(), as their strings don't last as long as the widgets.
const char* IconLabel(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return "!";
    case TMsgDlgType::mtError: return "X";
    case TMsgDlgType::mtConfirmation: return "?";
    default: return "i";
  }
}

}  // namespace

int RunFltkMessageBox(const std::string& caption, const std::string& text, TMsgDlgType type,
                      const std::vector<std::string>& buttons) {
  TFont font;
  font.Charset = GB2312_CHARSET;
  std::string label = FltkLabel(text);
  Fl_Font text_font = FltkFont(font, label);
  // Sets the font that fl_measure() goes by; the message must be drawn in the same face and size
  // to fit.
  fl_font(text_font, kTextSize);
  int text_width = 0, text_height = 0;
  fl_measure(label.c_str(), text_width, text_height, 0);
  int buttons_width = static_cast<int>(buttons.size()) * (kButtonWidth + kMargin) - kMargin;
  // The wider row wins: a text of 200 needs 30 + 50 + 200 = 280, two buttons need 20 + 170 = 190,
  // so the width is 280.
  int width = std::max(kMargin * 3 + kIconSize + text_width, kMargin * 2 + buttons_width);
  int height = kMargin * 3 + std::max(kIconSize, text_height) + kButtonHeight;

  BoxState state;
  auto window = std::make_unique<Fl_Window>(width, height);
  state.window = window.get();
  window->copy_label(FltkLabel(caption).c_str());
  auto* icon = new Fl_Box(FL_THIN_UP_BOX, kMargin, kMargin, kIconSize, kIconSize, IconLabel(type));
  icon->labelfont(FL_TIMES_BOLD);
  icon->labelsize(34);
  icon->labelcolor(type == TMsgDlgType::mtError ? FL_RED : FL_BLUE);
  auto* message = new Fl_Box(kMargin * 2 + kIconSize, kMargin, text_width, std::max(kIconSize, text_height));
  message->copy_label(label.c_str());
  message->labelfont(text_font);
  message->labelsize(kTextSize);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  // The row of buttons is set against the right margin.
  int x = width - kMargin - buttons_width;
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new Fl_Button(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    std::string button_label = FltkLabel(buttons[i]);
    button->copy_label(button_label.c_str());
    button->labelfont(FltkFont(font, button_label));
    button->callback(
        [](Fl_Widget* pressed, void* data) {
          auto* box = static_cast<BoxState*>(data);
          // Children count from 0 in order of creation, so the first button is child 2 and gives
          // mrOk. A widget added before the buttons would shift this.
          box->result = mrOk + pressed->parent()->find(pressed) - 2;  // after the icon and the text
          box->window->hide();
        },
        &state);
    x += kButtonWidth + kMargin;
  }
  window->end();
  window->position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  window->set_modal();
  window->show();
  while (window->shown()) Fl::wait();
  return state.result;
}
