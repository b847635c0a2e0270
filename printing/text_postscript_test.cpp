#include "printing/text_postscript.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string ProgramOf(const std::string& text, double width, double height) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  ByteStream in(text);
  EXPECT_TRUE(WriteTextAsPostScript(in, width, height, out));
  std::fclose(out);
  std::string program(data, size);
  std::free(data);
  return program;
}

TEST(TextPostScriptTest, LinesWrapTabsStopAndFormFeedsStartAPage) {
  // Two columns between the margins of half an inch, four lines on a page.
  EXPECT_EQ(ProgramOf("abcde\r\n\tx(\\)\n\n\fnext\xE9", 86.4, 120),
            "%!PS\n/Courier findfont 12 scalefont setfont\n/L { 36 exch moveto show } def\n"
            "(ab) 75 L\n(cd) 63 L\n(e) 51 L\n"                        // a long line wrapped
            "(  ) 39 L\nshowpage\n(  ) 75 L\n(  ) 63 L\n(  ) 51 L\n"  // a tab to column 8, onto a new page
            "(x\\() 39 L\nshowpage\n(\\\\\\)) 75 L\n"
            "showpage\n"  // an empty line, then the form feed
            "(ne) 75 L\n(xt) 63 L\n(\\351) 51 L\nshowpage\n");
}

}  // namespace
