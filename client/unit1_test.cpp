#include "client/unit1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/win/code_page.h"
#include "platform/win/profile.h"
#include "tests/support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TempMachine;

TEST(MainWindowNames, SettingsFileAndPageBaseNames) {
  EXPECT_EQ(SettingsFileName("C:\\KELVOFAX\\KELVOFAX.EXE"), "kelvofax.ini");
  const std::pair<const char*, const char*> bases[] = {
      {"D:\\SCANS\\scan.bmp", "scan"}, {"a.b.c", "a"}, {"D:\\noext", "noext"}, {".bmp", ".bmp"}};
  for (const auto& [save, base] : bases) EXPECT_EQ(PageBaseName(save), base) << save;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    RegisterForm1Classes();
    form_ = new TForm1(nullptr);
  }
  ~MainWindowTest() override {
    ClearDialogAnswers();
    delete form_;
  }
  TempMachine machine_{"98"};
  TForm1* form_;
};

TEST_F(MainWindowTest, TheFaxFolderComesFromTheSettingsAndGoesBackAtClosing) {
  EXPECT_EQ(form_->Edit1->Text.Get(), "D:\\");  // no settings file yet
  EXPECT_EQ(win::AnsiToUtf8(form_->Caption), "Kelvo传真服务器客户端 V2.5");
  EXPECT_EQ(form_->StatusBar1->Panels->Items[0]->Width, 300);
  TCloseAction action = caHide;
  form_->FormClose(form_, action);
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\\r\n");
}

TEST_F(MainWindowTest, TheBrowserChoosesTheFaxFolderOfTheNextFax) {
  fs::create_directory(machine_.Host("D:\\") / "Fax");
  std::ofstream(machine_.Host("C:\\DEFAULT.OVX")) << "the fax";
  PushDialogCancel();
  form_->Button1Click(form_);
  EXPECT_EQ(form_->Edit1->Text.Get(), "D:\\");  // cancelled: nothing changes
  form_->OrvFaxDriverInterface1DocEnd(form_);
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Default.ovx")), "the fax");
  PushDialogAnswer("D:\\Fax");
  form_->Button1Click(form_);
  EXPECT_EQ(form_->Edit1->Text.Get(), "D:\\Fax");
  form_->OrvFaxDriverInterface1DocEnd(form_);
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Fax\\Default.ovx")), "the fax");
}

TEST_F(MainWindowTest, APrinterNotInTheListIsNotMadeTheDefault) {
  form_->SetDefaultPrinter("No Such Printer");  // not in the list: nothing written
  char device[256] = {};
  GetProfileStringA("windows", "device", "none", device, sizeof device);
  EXPECT_STREQ(device, "none");
}

}  // namespace
