#include "tests/support/system/desktop_fixture.h"

#include "tests/support/platform/temp_machine.h"

namespace test_support {

namespace fs = std::filesystem;

DesktopTest::DesktopTest(int screen_width, int screen_height, const std::string& name)
    : display_(screen_width, screen_height), dir_(MakeTempDir(name)), machine_(dir_ / "machine") {}

void DesktopTest::SetUp() {
  if (!VirtualDisplayAvailable()) GTEST_SKIP() << "Xvfb or the X utilities are not installed";
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ProgramResult made = RunProgram({ProgramPath("winmachine"), "init", machine_.string(), "--windows", "xp"});
  ASSERT_EQ(made.status, 0) << made.err;
}

void DesktopTest::TearDown() { fs::remove_all(dir_); }

std::unique_ptr<BackgroundProgram> DesktopTest::StartKelvofax(
    const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env) const {
  std::vector<std::string> argv = {ProgramPath("kelvofax"), "--machine", machine_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::pair<std::string, std::string>> all = {
      {"DISPLAY", display_.Name()},
      {"LSAN_OPTIONS", "suppressions=" KF_SOURCE_DIR "/platform/vcl/toolkit_leaks.supp"}};
  all.insert(all.end(), env.begin(), env.end());
  return std::make_unique<BackgroundProgram>(argv, all);
}

}  // namespace test_support
