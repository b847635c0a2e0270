// ovxinfo on good, cut and damaged faxes, and on a fax far larger than its memory needs to be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class OvxinfoTest : public ::testing::Test {
 protected:
  ProgramResult Info(const std::string& bytes) {
    WriteFileBytes(fax_, bytes);
    return RunProgram({ProgramPath("ovxinfo"), fax_.string()});
  }
  ~OvxinfoTest() override { fs::remove_all(dir_); }

  fs::path dir_ = MakeTempDir("kf-ovxinfo");
  fs::path fax_ = dir_ / "fax.ovx";
};

TEST_F(OvxinfoTest, ListsThePagesAndTellsWhereAFaxIsCut) {
  const OvxTestPage fine = RecordPageOf(TextLikeImage(1728, 40, 2), pfFine);
  const OvxTestPage standard = RecordPageOf(TextLikeImage(1728, 20, 3), 0);
  const std::string whole = OvxFileBytes({fine, standard});
  const std::string at = fax_.string();
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    std::string out_after_first_line;
    std::string err;
  };
  const std::string page1 = "  page 1: fine resolution, 1728 pixels wide, 41 line records, " +
                            std::to_string(fine.data.size()) + " bytes\n";
  const Case cases[] = {
      {"whole", whole, 0,
       page1 + "  page 2: standard resolution, 1728 pixels wide, 21 line records, " +
           std::to_string(standard.data.size()) + " bytes\n",
       ""},
      {"cut in page 2", whole.substr(0, whole.size() - 10), 1, page1,
       "ovxinfo: " + at + " is cut short in page 2\n"},
      {"cut before page 2", whole.substr(0, 64 + 16 + fine.data.size() + 8), 1, page1,
       "ovxinfo: " + at + " is cut short before page 2\n"},
      {"a length past the offsets", std::string(whole).replace(64, 4, "\xF0\xFF\xFF\xFF"), 1, "",
       "ovxinfo: " + at + " is cut short in page 1\n"},
      {"no fax", std::string(100, 'x'), 1, "", "ovxinfo: " + at + " is not an OVX file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Info(c.bytes);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    const size_t first_line = result.out.find('\n');
    EXPECT_EQ(first_line == std::string::npos ? "" : result.out.substr(first_line + 1),
              c.out_after_first_line);
  }
}

// A page of 512 MB (a sparse file, which takes no disk): only its header is read.
TEST_F(OvxinfoTest, ReadsHeadersOnlyWhateverTheSizeOfTheFax) {
  const uint32_t length = 512u << 20;
  WriteFileBytes(fax_, OvxFileBytes({{pfFine, "", length}}));
  fs::resize_file(fax_, 64 + 16 + length);
  const fs::path peak = dir_ / "peak";
  ProgramResult result =
      RunProgram({"/usr/bin/time", "-f", "%M", "-o", peak.string(), ProgramPath("ovxinfo"), fax_.string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("  page 1: fine resolution, 1728 pixels wide, 0 line records, 536870912 bytes\n"),
            std::string::npos)
      << result.out;
  std::ifstream peak_file(peak);
  long peak_kb = 0;
  peak_file >> peak_kb;
  EXPECT_LT(peak_kb, 100 * 1024) << "kilobytes at the peak";
}

}  // namespace
