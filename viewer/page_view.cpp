#include "viewer/page_view.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "viewer/zoom.h"

namespace viewer {

namespace {

const Fl_Color kGround = fl_rgb_color(kGroundRgb >> 16, (kGroundRgb >> 8) & 0xFF, kGroundRgb & 0xFF);

}  // namespace

PageView::PageView(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

void PageView::Show(ShownPage page, double scale, int view_width, int view_height) {
  page_ = std::move(page);
  scale_ = scale;
  const int width = ZoomedLength(page_.width, scale_) + 2 * kPageMargin;
  const int height = ZoomedLength(page_.height, scale_) + 2 * kPageMargin;
  // A scroll bar takes its room from the view: a page taller than the view leaves it narrower.
  const int bar = Fl::scrollbar_size();
  const bool tall = height > view_height || (width > view_width && height > view_height - bar);
  const bool wide = width > view_width - (tall ? bar : 0);
  size(std::max(width, view_width - (tall ? bar : 0)), std::max(height, view_height - (wide ? bar : 0)));
  redraw();
}

void PageView::draw() {
  fl_rectf(x(), y(), w(), h(), kGround);
  if (page_.width == 0 || page_.height == 0) return;
  const int width = ZoomedLength(page_.width, scale_);
  const int height = ZoomedLength(page_.height, scale_);
  const int left = x() + std::max(kPageMargin, (w() - width) / 2);
  const int top = y() + std::max(kPageMargin, (h() - height) / 2);
  int X, Y, W, H;
  fl_clip_box(left, top, width, height, X, Y, W, H);
  if (W <= 0 || H <= 0) return;
  // The clip box is in window coordinates; GreyPixels counts from the drawn page's corner, so that
  // corner is subtracted.
  std::vector<uint8_t> grey = GreyPixels(page_, scale_, X - left, Y - top, W, H);
  fl_draw_image_mono(grey.data(), X, Y, W, H);
}

int PageView::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      // Returning 1 accepts the focus; without it take_focus would fail and no keys would arrive.
      return 1;
    case FL_PUSH:
      take_focus();
      return 1;
    case FL_KEYBOARD:
      // An unused key returns 0, so FLTK can offer it elsewhere.
      return OnKey && OnKey() ? 1 : 0;
    default:
      return Fl_Widget::handle(event);
  }
}

}  // namespace viewer
