// What kelvofax loads: the commands that show no window and export nothing start without the
// toolkit and libtiff (as the dynamic loader itself tells, LD_DEBUG=files), and a command
// whose module is missing says so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

const char* const kCommandLibraries[] = {"libfltk", "libX11", "libfontconfig", "libtiff"};

// The libraries named in the dynamic loader's trace of a run: those it mapped at the start and
// those the program opened later.
std::vector<std::string> CommandLibrariesLoaded(const ProgramResult& run) {
  std::vector<std::string> loaded;
  for (const char* library : kCommandLibraries) {
    if (run.err.find("file=" + std::string(library)) != std::string::npos) loaded.push_back(library);
  }
  return loaded;
}

class KelvofaxStartTest : public ::testing::Test {
 protected:
  KelvofaxStartTest() { WriteFileBytes(fax_, OvxFileBytes({RecordPageOf(TextLikeImage(1728, 100, 1), 0)})); }
  ~KelvofaxStartTest() override { fs::remove_all(dir_); }

  ProgramResult Traced(const std::string& program, std::vector<std::string> args) const {
    args.insert(args.begin(), {program, "--machine", machine_.Dir().string()});
    return RunProgram(args, {{"LD_DEBUG", "files"}});
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-start");
  std::string fax_ = (dir_ / "fax.ovx").string();
};

TEST_F(KelvofaxStartTest, CommandsWithoutWindowOrExportLoadNoneOfTheirLibraries) {
  const std::vector<std::vector<std::string>> commands = {
      {"--version"},
      {"--help"},
      {"tif", fax_, (dir_ / "page.tif").string()},
      {"bmp", fax_, (dir_ / "page.bmp").string()},
      {"install"},
  };
  for (const std::vector<std::string>& command : commands) {
    ProgramResult run = Traced(ProgramPath("kelvofax"), command);
    EXPECT_NE(run.err.find("file=libc.so"), std::string::npos) << command[0] << ": no trace\n" << run.err;
    EXPECT_EQ(CommandLibrariesLoaded(run), std::vector<std::string>{}) << command[0];
  }
  EXPECT_TRUE(fs::exists(dir_ / "page1.tif"));
  EXPECT_TRUE(fs::exists(dir_ / "page1.bmp"));
}

TEST_F(KelvofaxStartTest, AnExportLoadsLibtiffButNoToolkit) {
  ProgramResult run = Traced(ProgramPath("kelvofax"), {"export", fax_, (dir_ / "fax.pdf").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CommandLibrariesLoaded(run), (std::vector<std::string>{"libtiff"}));
}

TEST_F(KelvofaxStartTest, AConversionLoadsLibtiffAlone) {
  ASSERT_EQ(RunProgram({ProgramPath("kelvofax"), "--machine", machine_.Dir().string(), "export", fax_,
                        (dir_ / "fax.tif").string()})
                .status,
            0);
  ProgramResult run =
      Traced(ProgramPath("kelvofax"), {"convert", (dir_ / "fax.tif").string(), (dir_ / "back.ovx").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CommandLibrariesLoaded(run), (std::vector<std::string>{"libtiff"}));
}

// The program and its program folder's files without the modules beside them.
TEST_F(KelvofaxStartTest, ACommandWhoseModuleIsMissingSaysSoInOneLine) {
  const fs::path copy = dir_ / "copy";
  fs::create_directories(copy / "bin");
  fs::create_directories(copy / "modules");
  fs::copy(ProgramPath("kelvofax"), copy / "bin" / "kelvofax");
  fs::copy(KF_DIST_DIR, copy / "dist", fs::copy_options::recursive);
  const std::string program = (copy / "bin" / "kelvofax").string();
  const std::string missing = (copy / "modules").string();

  ProgramResult view = RunProgram({program, "--machine", machine_.Dir().string(), "view", fax_});
  EXPECT_EQ(view.status, 1);
  EXPECT_EQ(view.err, "kelvofax: cannot load the viewer: " + missing +
                          "/kelvofax_viewer.so: cannot open shared object file: No such file or directory\n");
  ProgramResult exported = RunProgram(
      {program, "--machine", machine_.Dir().string(), "export", fax_, (dir_ / "fax.pdf").string()});
  EXPECT_EQ(exported.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "fax.pdf"));
  EXPECT_EQ(exported.err,
            "kelvofax: " + fax_ + ": cannot load the exports: " + missing +
                "/kelvofax_export.so: cannot open shared object file: No such file or directory\n");
}

}  // namespace
