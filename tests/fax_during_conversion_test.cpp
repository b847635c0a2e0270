// A fax printed while the main window converts a long document still reaches the fax folder
// before the conversion ends: the conversion's own yields serve the driver's messages (9x) and
// the pipe monitor's synchronised calls (NT). Nothing else pumps messages meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "client/unit1.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr int kPages = 100;

class FaxDuringConversionTest : public ::testing::TestWithParam<const char*> {
 protected:
  FaxDuringConversionTest() : machine_(GetParam()) {
    PlaceFaxDriver(machine_);
    Application->Initialize(TUserInterface::Headless);
    RegisterForm1Classes();
  }
  ~FaxDuringConversionTest() override { ClearDialogAnswers(); }

  TempMachine machine_;
};

TEST_P(FaxDuringConversionTest, TheFaxArrivesWhileTheConversionRuns) {
  const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 400, 7), 0);
  WriteFileBytes(machine_.Host("D:\\long.ovx"), OvxFileBytes(std::vector<OvxTestPage>(kPages, page)));
  WritePbmFile((machine_.Dir() / "page.pbm").string(), TextLikeImage(1728, 600, 3));
  auto form = std::make_unique<TForm1>(nullptr);
  form->Edit1->Text = "D:\\";

  // The printing starts with the first page file; every later page waits a little without
  // pumping, until the fax is there, so the fax can only arrive through the conversion's yields.
  std::unique_ptr<BackgroundProgram> printing;
  int written = 0, arrived_after = 0;
  form->OnPageFileWritten = [&](const std::string&) {
    if (++written == 1) {
      printing = std::make_unique<BackgroundProgram>(
          std::vector<std::string>{ProgramPath("ovxprint"), "--machine", machine_.Dir().string(),
                                   (machine_.Dir() / "page.pbm").string()});
    }
    if (arrived_after) return;
    if (fs::exists(machine_.Host("D:\\Default.ovx"))) {
      arrived_after = written;
    } else {
      std::this_thread::sleep_for(50ms);
    }
  };
  PushDialogAnswer("D:\\long.ovx");
  PushDialogAnswer("D:\\pages\\scan.tif");
  fs::create_directory(machine_.Host("D:\\") / "pages");
  form->Button3Click(form.get());

  ASSERT_TRUE(printing);
  EXPECT_EQ(printing->Wait(30), 0);
  EXPECT_TRUE(fs::exists(machine_.Host("D:\\pages\\scan100.tif")));
  ASSERT_GT(arrived_after, 0) << "the fax arrived only after the conversion";
  EXPECT_LT(arrived_after, kPages);
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Default.ovx")), ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX")));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, FaxDuringConversionTest, ::testing::Values("98", "xp"));

}  // namespace
