#include "printing/text_postscript.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr double kMarginPoints = 36;
constexpr double kLinePoints = 12;
constexpr double kCharPoints = 7.2;

// The font of the characters Courier lacks (CJK among them), as the client's windows have it.
constexpr char kWideFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kWideFontName[] = "WenQuanYiMicroHei";

// Courier covers Latin-1 (its ISO Latin-1 encoding); the other characters come from the wide font.
bool InCourier(char32_t c) { return c < 0x100; }

// East Asian wide characters take two columns of the grid, as on a terminal.
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string EscapedForPostScript(const std::u32string& run) {
  std::string escaped;
  for (char32_t c : run) {
    if (c == '(' || c == ')' || c == '\\') {
      escaped += '\\';
      escaped += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
      escaped += octal;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

// Reads UTF-8 one character at a time; a byte that starts no UTF-8 character is taken as the
// Latin-1 character of its value, so that nothing of an older file is lost.
class Utf8Reader {
 public:
  explicit Utf8Reader(ByteStream& in) : in_(in) {}
  // The next character, or -1 at the end.
  int64_t Next() {
    const int first = pending_ >= 0 ? std::exchange(pending_, -1) : in_.Get();
    if (first < 0x80) return first;
    const int length = first >= 0xF0 && first < 0xF5   ? 4
                       : first >= 0xE0                 ? 3
                       : first >= 0xC2 && first < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || first >= 0xF5) return first;
    char32_t c = first & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
      const int next = in_.Get();
      if (next < 0x80 || next > 0xBF) {
        pending_ = next;  // read again as the start of what follows
        return first;
      }
      c = c << 6 | (next & 0x3F);
    }
    return c;
  }

 private:
  ByteStream& in_;
  int pending_ = -1;
};

// Lays lines out on pages, one line of the page at a time.
class PageWriter {
 public:
  PageWriter(double width_points, double height_points, std::FILE* out)
      : columns_(std::max(1, static_cast<int>((width_points - 2 * kMarginPoints) / kCharPoints))),
        rows_(std::max(1, static_cast<int>((height_points - 2 * kMarginPoints) / kLinePoints))),
        height_(height_points),
        out_(out) {
    // Courier with Latin-1 in the place of its standard encoding.
    std::fprintf(
        out_,
        "%%!PS\n/Courier findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } "
        "forall /Encoding ISOLatin1Encoding def currentdict end /Courier-Latin1 exch definefont\n"
        "12 scalefont dup setfont /T exch def\n/L { %g exch moveto show } def\n",
        kMarginPoints);
  }

  // Adds a character to the line; a full line goes onto the page at once, so a file of one long
  // line costs no more memory than a short one.
  void Char(char32_t c) {
    const size_t width = Wide(c) ? 2 : 1;
    if (line_columns_ + width > columns_) {
      Put(line_);
      line_.clear();
      line_columns_ = 0;
    }
    line_ += c;
    line_columns_ += width;
    column_ += width;
  }
  void Tab() {
    for (size_t spaces = 8 - column_ % 8; spaces > 0; --spaces) Char(' ');
  }
  void EndLine() {
    Put(line_);
    line_.clear();
    line_columns_ = 0;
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
  void Put(const std::u32string& line) {
    if (row_ == rows_) {
      std::fputs("showpage\n", out_);
      row_ = 0;
    }
    page_open_ = true;
    double y = height_ - kMarginPoints - kLinePoints * (row_ + 1) + 3;
    if (std::all_of(line.begin(), line.end(), InCourier)) {
      if (!line.empty()) std::fprintf(out_, "(%s) %g L\n", EscapedForPostScript(line).c_str(), y);
    } else {
      PutMixed(line, y);
    }
    ++row_;
  }

  // A line with characters of the wide font: each of those at its column, Courier's in runs.
  void PutMixed(const std::u32string& line, double y) {
    if (!wide_font_loaded_) {
      std::fprintf(out_,
                   "(%s) (r) file .loadfont /%s findfont 12 scalefont /W exch def\n"
                   "/M { moveto T setfont show } def /G { moveto W setfont glyphshow } def\n",
                   kWideFontFile, kWideFontName);
      wide_font_loaded_ = true;
    }
    size_t column = 0;
    for (size_t at = 0; at < line.size();) {
      const double x = kMarginPoints + kCharPoints * column;
      if (InCourier(line[at])) {
        size_t end = at;
        while (end < line.size() && InCourier(line[end])) ++end;
        std::fprintf(out_, "(%s) %g %g M\n", EscapedForPostScript(line.substr(at, end - at)).c_str(), x, y);
        column += end - at;
        at = end;
      } else {
        std::fprintf(out_, "/uni%04X %g %g G\n", static_cast<unsigned>(line[at]), x, y);
        column += Wide(line[at]) ? 2 : 1;
        ++at;
      }
    }
  }

  const size_t columns_;
  const int rows_;
  const double height_;
  std::FILE* out_;
  std::u32string line_;      // what is not yet on the page
  size_t line_columns_ = 0;  // the columns it takes
  size_t column_ = 0;        // of the whole line, where tabs stop
  bool wide_font_loaded_ = false;
  int row_ = 0;
  bool page_open_ = false;
};

}  // namespace

bool WriteTextAsPostScript(ByteStream& text, double width_points, double height_points, std::FILE* out) {
  PageWriter pages(width_points, height_points, out);
  Utf8Reader characters(text);
  for (int64_t c = characters.Next(); c >= 0; c = characters.Next()) {
    if (c == '\n') {
      pages.EndLine();
    } else if (c == '\f') {
      pages.FormFeed();
    } else if (c == '\t') {
      pages.Tab();
    } else if (c != '\r') {
      pages.Char(static_cast<char32_t>(c));
    }
  }
  pages.Finish();
  return std::fflush(out) == 0 && !std::ferror(out) && !text.Failed();
}
