/*
 * Tests and changes letters byte by byte. EqualsNoCase and LowerAscii share LowerLetter, so two
 * texts compare equal exactly when their lowered forms are the same.
 */
#include "platform/win/base/ascii.h"

namespace win {

namespace {

char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsAscii(const std::string& text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass without the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  }
  return true;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerLetter(c);
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

}  // namespace win
