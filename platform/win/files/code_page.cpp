#include "platform/win/files/code_page.h"

#include <iconv.h>

#include <cerrno>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"

namespace win {

namespace {

std::string CodePageName() {
  unsigned code_page = HasCurrentMachine() ? CurrentMachine().AnsiCodePage() : 936;
  return code_page == 1252 ? "CP1252" : "CP" + std::to_string(code_page);
}

std::string Convert(const std::string& text, const std::string& from, const std::string& to) {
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

// ASCII is not converted: the converter, a module of the C library loaded at its first use, is
// spared the commands whose paths and texts are plain ASCII, and their lookups of the code page.
std::string AnsiToUtf8(const std::string& ansi) {
  return IsAscii(ansi) ? ansi : Convert(ansi, CodePageName(), "UTF-8");
}

std::string Utf8ToAnsi(const std::string& utf8) {
  return IsAscii(utf8) ? utf8 : Convert(utf8, "UTF-8", CodePageName());
}

}  // namespace win
