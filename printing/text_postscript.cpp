#include "printing/text_postscript.h"

#include <algorithm>
#include <string>

namespace {

constexpr double kMarginPoints = 36;
constexpr double kLinePoints = 12;
constexpr double kCharPoints = 7.2;

std::string EscapedForPostScript(const std::string& line) {
  std::string escaped;
  for (unsigned char c : line) {
    if (c == '(' || c == ')' || c == '\\') {
      escaped += '\\';
      escaped += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      escaped += octal;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

// Lays lines out on pages, one line of the page at a time.
class PageWriter {
 public:
  PageWriter(double width_points, double height_points, std::FILE* out)
      : columns_(std::max(1, static_cast<int>((width_points - 2 * kMarginPoints) / kCharPoints))),
        rows_(std::max(1, static_cast<int>((height_points - 2 * kMarginPoints) / kLinePoints))),
        height_(height_points),
        out_(out) {
    std::fprintf(out_, "%%!PS\n/Courier findfont 12 scalefont setfont\n/L { %g exch moveto show } def\n",
                 kMarginPoints);
  }

  // Adds a character to the line; a full line goes onto the page at once, so a file of one long
  // line costs no more memory than a short one.
  void Char(char c) {
    if (line_.size() == columns_) {
      Put(line_);
      line_.clear();
    }
    line_ += c;
    ++column_;
  }
  void Tab() {
    for (size_t spaces = 8 - column_ % 8; spaces > 0; --spaces) Char(' ');
  }
  void EndLine() {
    Put(line_);
    line_.clear();
    column_ = 0;
  }
  bool InLine() const { return column_ > 0; }
  void FormFeed() {
    if (InLine()) EndLine();
    std::fputs("showpage\n", out_);
    row_ = 0;
    page_open_ = false;
  }
  void Finish() {
    if (InLine()) EndLine();
    if (page_open_ || row_ > 0) std::fputs("showpage\n", out_);
  }

 private:
  void Put(const std::string& line) {
    if (row_ == rows_) {
      std::fputs("showpage\n", out_);
      row_ = 0;
    }
    page_open_ = true;
    double y = height_ - kMarginPoints - kLinePoints * (row_ + 1) + 3;
    if (!line.empty()) std::fprintf(out_, "(%s) %g L\n", EscapedForPostScript(line).c_str(), y);
    ++row_;
  }

  const size_t columns_;
  const int rows_;
  const double height_;
  std::FILE* out_;
  std::string line_;   // what is not yet on the page
  size_t column_ = 0;  // of the whole line, where tabs stop
  int row_ = 0;
  bool page_open_ = false;
};

}  // namespace

bool WriteTextAsPostScript(ByteStream& text, double width_points, double height_points, std::FILE* out) {
  PageWriter pages(width_points, height_points, out);
  for (int c = text.Get(); c >= 0; c = text.Get()) {
    if (c == '\n') {
      pages.EndLine();
    } else if (c == '\f') {
      pages.FormFeed();
    } else if (c == '\t') {
      pages.Tab();
    } else if (c != '\r') {
      pages.Char(static_cast<char>(c));
    }
  }
  pages.Finish();
  return std::fflush(out) == 0 && !std::ferror(out) && !text.Failed();
}
