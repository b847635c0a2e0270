// The widget that draws a fax page inside the viewer's scroll area: the page on a grey ground,
// centred when it is smaller than the view, drawn only where the view shows it.
#pragma once

#include <FL/Fl_Widget.H>

#include <functional>

#include "viewer/shown_page.h"

namespace viewer {

// The ground around the page, 0xRRGGBB.
inline constexpr unsigned kGroundRgb = 0x808080;

class PageView : public Fl_Widget {
 public:
  PageView(int x, int y, int w, int h);

  // Shows `page` at `scale`; the widget takes the page's drawn size with its margins, or the
  // view's size when that is larger.
  void Show(ShownPage page, double scale, int view_width, int view_height);
  const ShownPage& Page() const { return page_; }
  double Scale() const { return scale_; }

  // Keys pressed while the page has the keyboard; true when used.
  std::function<bool()> OnKey;

  void draw() override;
  int handle(int event) override;

 private:
  ShownPage page_;
  double scale_ = 1;
};

}  // namespace viewer
