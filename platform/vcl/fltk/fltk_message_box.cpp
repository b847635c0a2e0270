/*
 * Sizes a modal window from its measured text, runs FLTK's event loop until that window is hidden,
 * and returns which button hid it. The text's font is chosen and set first, because the
 * measurement decides the size of the window and the place of what is in it. A pressed button
 * reports through a BoxState on the stack of RunFltkMessageBox(): its callback writes the result
 * and hides the window, which ends the loop.
 */
#include "platform/vcl/fltk/fltk_message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "platform/vcl/fltk/fltk_text.h"

namespace {

constexpr int kMargin = 10;
constexpr int kIconSize = 50;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kTextSize = 14;

// The buttons' callbacks hold a pointer to this, so it has to stay alive for as long as the loop
// runs.
struct BoxState {
  Fl_Window* window = nullptr;
  // Left as it is when the box is closed by its frame or Escape, since no button's callback runs
  // then.
  int result = mrCancel;
  int first_button_index = 0;  // of the window's children: after the icon and the text
};

// The box's icon, drawn as the system draws its four: a red disc with a cross, a yellow triangle
// with "!", a blue disc with "i" or "?".
class MessageIcon : public Fl_Widget {
 public:
  MessageIcon(int x, int y, int size, TMsgDlgType type) : Fl_Widget(x, y, size, size), type_(type) {}

  void draw() override {
    // A 50-pixel icon gives a 42-pixel shape, inset by 4 on each side.
    const int s = w() - 8, left = x() + 4, top = y() + 4;
    if (type_ == TMsgDlgType::mtWarning) {
      fl_color(FL_YELLOW);
      fl_polygon(left + s / 2, top, left + s, top + s, left, top + s);
      fl_color(FL_BLACK);
      fl_loop(left + s / 2, top, left + s, top + s, left, top + s);
      Mark("!", FL_BLACK, top + s / 6);
      return;
    }
    fl_color(type_ == TMsgDlgType::mtError ? FL_RED : FL_BLUE);
    fl_pie(left, top, s, s, 0, 360);
    if (type_ == TMsgDlgType::mtError) {
      fl_color(FL_WHITE);
      fl_line_style(FL_SOLID | FL_CAP_ROUND, s / 8);
      fl_line(left + s / 3, top + s / 3, left + 2 * s / 3, top + 2 * s / 3);
      fl_line(left + 2 * s / 3, top + s / 3, left + s / 3, top + 2 * s / 3);
      // The line style is shared drawing state, so it goes back to the default before other
      // widgets draw.
      fl_line_style(0);
      return;
    }
    Mark(type_ == TMsgDlgType::mtConfirmation ? "?" : "i", FL_WHITE, 0);
  }

 private:
  void Mark(const char* mark, Fl_Color color, int drop) {
    fl_color(color);
    fl_font(FL_TIMES_BOLD, w() / 2);
    fl_draw(mark, x(), y() + drop, w(), h(), FL_ALIGN_CENTER);
  }

  TMsgDlgType type_;
};

}  // namespace

int RunFltkMessageBox(const std::string& caption, const std::string& text, TMsgDlgType type,
                      const std::vector<std::string>& buttons) {
  TFont font;
  font.Charset = GB2312_CHARSET;
  std::string label = FltkLabel(text);
  Fl_Font text_font = FltkFont(font, label);
  // fl_measure() works with the current font, so this must agree with the label font and size
  // given to the message below.
  fl_font(text_font, kTextSize);
  // A width of 0 going in tells fl_measure() not to wrap: lines break at the label's LFs alone.
  int text_width = 0, text_height = 0;
  fl_measure(label.c_str(), text_width, text_height, 0);
  // No gap follows the last button: three buttons take 3 * 90 - 10 = 260.
  int buttons_width = static_cast<int>(buttons.size()) * (kButtonWidth + kMargin) - kMargin;
  const int icon_size = type == TMsgDlgType::mtCustom ? 0 : kIconSize;  // a plain box has none
  const int text_left = icon_size ? kMargin * 2 + icon_size : kMargin;
  int width = std::max(text_left + text_width + kMargin, kMargin * 2 + buttons_width);
  int height = kMargin * 3 + std::max(icon_size, text_height) + kButtonHeight;

  BoxState state;
  // Widgets made from here to end() become the window's children in order of creation, and are
  // deleted with it.
  auto window = std::make_unique<Fl_Window>(width, height);
  state.window = window.get();
  window->copy_label(FltkLabel(caption).c_str());
  if (icon_size) new MessageIcon(kMargin, kMargin, icon_size, type);
  auto* message = new Fl_Box(text_left, kMargin, text_width, std::max(icon_size, text_height));
  message->copy_label(label.c_str());
  message->labelfont(text_font);
  message->labelsize(kTextSize);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  // 2 with an icon, 1 without.
  state.first_button_index = window->children();
  int x = width - kMargin - buttons_width;
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new Fl_Button(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    std::string button_label = FltkLabel(buttons[i]);
    button->copy_label(button_label.c_str());
    button->labelfont(FltkFont(font, button_label));
    if (i == 0) button->shortcut(FL_Enter);  // the default button, as Enter presses it on Windows
    button->callback(
        [](Fl_Widget* pressed, void* data) {
          auto* box = static_cast<BoxState*>(data);
          // With an icon the second button is child 3, and 3 - 2 = 1 gives mrOk + 1.
          box->result = mrOk + pressed->parent()->find(pressed) - box->first_button_index;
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
