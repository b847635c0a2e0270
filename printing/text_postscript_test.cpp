#include "printing/text_postscript.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr char kProlog[] =
    "%!PS\n/Courier findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall "
    "/Encoding ISOLatin1Encoding def currentdict end /Courier-Latin1 exch definefont\n12 scalefont dup setfont "
    "/T exch def\n/L { 36 exch moveto show } def\n";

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
  EXPECT_EQ(
      ProgramOf("abcde\r\n\tx(\\)\n\n\fnext\xE9", 86.4, 120),
      std::string(kProlog) +
          "(ab) 75 L\n(cd) 63 L\n(e) 51 L\n"                        // a long line wrapped
          "(  ) 39 L\nshowpage\n(  ) 75 L\n(  ) 63 L\n(  ) 51 L\n"  // a tab to column 8, onto a new page
          "(x\\() 39 L\nshowpage\n(\\\\\\)) 75 L\n"
          "showpage\n"  // an empty line, then the form feed
          "(ne) 75 L\n(xt) 63 L\n(\\351) 51 L\nshowpage\n");
}

// UTF-8: Latin-1 in Courier, the rest in the wide font at its column, CJK two columns wide.
TEST(TextPostScriptTest, Utf8TextIsPrintedWithAFontThatHasItsCharacters) {
  EXPECT_EQ(
      ProgramOf("caf\xC3\xA9\n\xE4\xB8\xAD\xE6\x96\x87 ok\n", 200, 120),
      std::string(kProlog) +
          "(caf\\351) 75 L\n"
          "(/usr/share/fonts/truetype/wqy/wqy-microhei.ttc) (r) file .loadfont /WenQuanYiMicroHei findfont 12 "
          "scalefont /W exch def\n/M { moveto T setfont show } def /G { moveto W setfont glyphshow } def\n"
          "/uni4E2D 36 63 G\n/uni6587 50.4 63 G\n( ok) 64.8 63 M\nshowpage\n");
}

}  // namespace
