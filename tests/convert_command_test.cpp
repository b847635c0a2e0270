// `kelvofax convert` as a user runs it: faxes exported and converted back, the page being
// written on a terminal, and inputs that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class ConvertCommandTest : public ::testing::Test {
 protected:
  ~ConvertCommandTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Kelvofax(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath("kelvofax"), "--machine", machine_.Dir().string()});
    return args;
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-convert-command");
};

// A fax exported as a Group 3 or Group 4 TIFF converts back into the same pages, pixel for
// pixel, at either resolution.
TEST_F(ConvertCommandTest, AnExportedFaxConvertsBackIntoTheSamePages) {
  for (uint16_t resolution : {uint16_t{pfFine}, uint16_t{0}}) {
    const std::string original =
        OvxFileBytes({RecordPageOf(TextLikeImage(1728, 300, 1), resolution | pfLineLengths),
                      RecordPageOf(RandomImage(1728, 40, 2), resolution | pfLineLengths)});
    WriteFileBytes(Path("fax.ovx"), original);
    for (const std::vector<std::string>& exported :
         {std::vector<std::string>{"export", Path("fax.ovx"), Path("fax.tif"), "--g3"},
          std::vector<std::string>{"export", Path("fax.ovx"), Path("fax.tif")}}) {
      SCOPED_TRACE(exported.size() == 4 ? "Group 3" : "Group 4");
      ASSERT_EQ(RunProgram(Kelvofax(exported)).status, 0);
      std::vector<std::string> convert = {"convert", Path("fax.tif"), Path("back.ovx")};
      if (resolution == 0) convert.push_back("--standard");
      ProgramResult converted = RunProgram(Kelvofax(convert));
      ASSERT_EQ(converted.status, 0) << converted.err;
      EXPECT_EQ(converted.out, Path("back.ovx") + "\n");
      for (int32_t page = 1; page <= 2; ++page) {
        PageRows before, after;
        ASSERT_EQ(UnpackPageToRows(Path("fax.ovx").c_str(), page, &before), 0);
        ASSERT_EQ(UnpackPageToRows(Path("back.ovx").c_str(), page, &after), 0);
        EXPECT_EQ(after.fine, before.fine);
        EXPECT_EQ(after.height, before.height);
        EXPECT_TRUE(after.bits == before.bits) << "page " << page;
      }
      uint32_t pages = 0;
      EXPECT_EQ(ReadPageCount(Path("back.ovx").c_str(), &pages), 0);
      EXPECT_EQ(pages, 2u);
    }
  }
}

TEST_F(ConvertCommandTest, EveryInputThatCannotBeReadIsOneLineAndNoFaxIsWritten) {
  WriteFileBytes(Path("fax.ovx"),
                 OvxFileBytes({RecordPageOf(TextLikeImage(1728, 100, 3), pfFine | pfLineLengths)}));
  ASSERT_EQ(RunProgram(Kelvofax({"export", Path("fax.ovx"), Path("good.tif")})).status, 0);
  WriteFileBytes(Path("cut.tif"), ReadFileBytes(Path("good.tif")).substr(0, 40));
  WriteFileBytes(Path("out.ovx"), "the fax before");
  ProgramResult failed = RunProgram(
      Kelvofax({"convert", Path("good.tif"), Path("missing.pcx"), Path("cut.tif"), Path("out.ovx")}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  // The second line goes on with libtiff's own words.
  const std::string lines = "kelvofax: " + Path("missing.pcx") +
                            ": File not found\nkelvofax: " + Path("cut.tif") +
                            ": Image file is damaged or cut short: ";
  EXPECT_EQ(failed.err.rfind(lines, 0), 0u) << failed.err;
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 2);
  EXPECT_EQ(ReadFileBytes(Path("out.ovx")), "the fax before");

  ProgramResult no_paper =
      RunProgram(Kelvofax({"convert", Path("good.tif"), Path("new.ovx"), "--paper", "A5"}));
  EXPECT_EQ(no_paper.status, 1);
  EXPECT_NE(no_paper.err.find("kelvofax: A5: no such paper"), std::string::npos) << no_paper.err;
  EXPECT_FALSE(fs::exists(Path("new.ovx")));
  EXPECT_EQ(RunProgram(Kelvofax({"convert", Path("out.ovx")})).status, 2);
  EXPECT_EQ(RunProgram(Kelvofax({"tif", Path("fax.ovx"), Path("x.tif"), "--standard"})).status, 2);
}

TEST_F(ConvertCommandTest, ATerminalShowsThePageBeingWritten) {
  WriteFileBytes(Path("fax.ovx"),
                 OvxFileBytes({RecordPageOf(TextLikeImage(1728, 100, 4), pfFine | pfLineLengths),
                               RecordPageOf(TextLikeImage(1728, 100, 5), pfFine | pfLineLengths)}));
  ASSERT_EQ(RunProgram(Kelvofax({"export", Path("fax.ovx"), Path("fax.tif")})).status, 0);
  ProgramResult shown = RunOnTerminal(Kelvofax({"convert", Path("fax.tif"), Path("out.ovx")}));
  EXPECT_EQ(shown.status, 0);
  for (const std::string& step :
       {"\rpage 1 written, from " + Path("fax.tif"), "\rpage 2 written, from " + Path("fax.tif")}) {
    EXPECT_NE(shown.out.find(step), std::string::npos) << step;
  }
  ProgramResult quiet = RunOnTerminal(Kelvofax({"--quiet", "convert", Path("fax.tif"), Path("out.ovx")}));
  EXPECT_EQ(quiet.out, Path("out.ovx") + "\n");
}

}  // namespace
