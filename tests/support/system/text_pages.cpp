#include "tests/support/system/text_pages.h"

#include <fstream>
#include <string>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/pbm_files.h"

namespace test_support {

std::vector<PbmImage> CourierTextPages(const std::filesystem::path& dir, int count) {
  std::filesystem::path ps = dir / "text.ps", pbm = dir / "text.pbm";
  std::ofstream(ps)
      << "/Courier findfont 12 scalefont setfont\n"
      << count << " { /y 740 def\n"
      << "  { 54 y moveto (Fax text: the quick brown fox jumps over the lazy dog 0123456789.) show\n"
      << "    /y y 14 sub def y 50 lt { exit } if } loop showpage } repeat\n";
  std::vector<PbmImage> pages;
  std::string error;
  if (RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r204x196 -g1728x2156 -sOutputFile=" +
                 pbm.string() + " " + ps.string()) != 0 ||
      !ReadPbmFile(pbm.string(), &pages, &error)) {
    return {};
  }
  return pages;
}

}  // namespace test_support
