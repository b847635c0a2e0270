#include "platform/win/base/ascii.h"

#include <gtest/gtest.h>

namespace {

using win::EqualsNoCase;
using win::LowerAscii;
using win::UpperAscii;

TEST(AsciiTest, OnlyTheLettersAToZChangeCase) {
  // 0xC4/0xE4 and '@'/'`' differ as 'A'/'a' do, yet are other characters (a lead byte of code
  // page 936 among them); a Latin-1 locale or a bit trick would fold them.
  struct Case {
    std::string text, lower, upper;
  } cases[] = {
      {"Ports", "ports", "PORTS"},
      {"C:\\WINDOWS\\Win.ini", "c:\\windows\\win.ini", "C:\\WINDOWS\\WIN.INI"},
      {"\xC4\xE3z@[", "\xC4\xE3z@[", "\xC4\xE3Z@["},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LowerAscii(c.text), c.lower) << c.text;
    EXPECT_EQ(UpperAscii(c.text), c.upper) << c.text;
    EXPECT_TRUE(EqualsNoCase(c.lower, c.upper)) << c.text;
  }
}

TEST(AsciiTest, EqualsNoCaseComparesEveryOtherByteExactly) {
  EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));
  EXPECT_FALSE(EqualsNoCase("@", "`"));
  EXPECT_FALSE(EqualsNoCase("[", "{"));
  EXPECT_FALSE(EqualsNoCase("LPT1:", "LPT1"));
  EXPECT_FALSE(EqualsNoCase(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
