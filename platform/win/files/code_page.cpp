#include "platform/win/files/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/win/files/machine.h"

namespace win {

namespace {

std::string CodePageName() {
  unsigned code_page = HasCurrentMachine() ? CurrentMachine().AnsiCodePage() : 936;
  return code_page == 1252 ? "CP1252" : "CP" + std::to_string(code_page);
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Convert(const std::string& text, const std::string& from, const std::string& to) {
  // ASCII reads the same in UTF-8 and in every ANSI code page: the converter, a module of the C
  // library loaded at its first use, is spared the commands whose paths are plain ASCII.
  if (IsAscii(text)) return text;
  iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string result;
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char buffer[1024];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    size_t done = iconv(converter, &in, &in_left, &out, &out_left);
    result.append(buffer, static_cast<size_t>(out - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      result += '?';  // a byte or character the other side lacks
      ++in;
      --in_left;
    }
  }
  iconv_close(converter);
  return result;
}

}  // namespace

std::string AnsiToUtf8(const std::string& ansi) { return Convert(ansi, CodePageName(), "UTF-8"); }

std::string Utf8ToAnsi(const std::string& utf8) { return Convert(utf8, "UTF-8", CodePageName()); }

}  // namespace win
