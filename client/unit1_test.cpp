#include "client/unit1.h"

#include "client/unit1_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pack/orv_exceptions.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/profile.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(MainWindowNames, SettingsFileAndPageBaseNames) {
  EXPECT_EQ(SettingsFileName("C:\\KELVOFAX\\KELVOFAX.EXE"), "kelvofax.ini");
  // "a.b.c" gives "a" because the cut is at the first dot, not the last; the folder is dropped as
  // well, and a leading dot does not count as the start of an extension.
  const std::pair<const char*, const char*> bases[] = {
      {"D:\\SCANS\\scan.bmp", "scan"}, {"a.b.c", "a"}, {"D:\\noext", "noext"}, {".bmp", ".bmp"}};
  for (const auto& [save, base] : bases) EXPECT_EQ(PageBaseName(save), base) << save;
}

// Gives each test a fresh machine and a form without an owner, which the fixture therefore deletes
// itself. The form is created after machine_ and deleted before it, so its file accesses stay on
// the temporary machine.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    // Has to come before the form is made, since the form description names these classes.
    RegisterForm1Classes();
    form_ = new TForm1(nullptr);
  }
  ~MainWindowTest() override {
    // The answer queue is outside the fixture, so answers a failed test left unused would
    // otherwise reach the next one.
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
  // FormClose takes the action by reference and so needs a variable; its value is not checked
  // here.
  TCloseAction action = caHide;
  form_->FormClose(form_, action);
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\\r\n");
}

TEST_F(MainWindowTest, TheBrowserChoosesTheFaxFolderOfTheNextFax) {
  fs::create_directory(machine_.Host("D:\\") / "Fax");
  // The driver component's FileName, C:\Default.ovx, is this same file in another case.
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

// A fax that cannot be saved in the fax folder is told in the status bar until one can.
TEST_F(MainWindowTest, TheStatusBarTellsOfAFaxThatCouldNotBeSaved) {
  std::ofstream(machine_.Host("C:\\DEFAULT.OVX")) << "the fax";
  const std::string idle = form_->StatusBar1->Panels->Items[0]->Text;
  form_->Edit1->Text = "D:\\Gone";
  form_->OrvFaxDriverInterface1DocEnd(form_);
  EXPECT_EQ(
      form_->StatusBar1->Panels->Items[0]->Text.Get(),
      "Fax \"\" not saved in D:\\Gone: The system cannot find the path specified. It is kept in C:\\Unsaved1.ovx.");
  // What the printing side learns.
  EXPECT_EQ(form_->OrvFaxDriverInterface1->FaxError, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(form_->OrvFaxDriverInterface1->FaxKeptIn, "C:\\Unsaved1.ovx");
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\Unsaved1.ovx")), "the fax");
  std::ofstream(machine_.Host("C:\\DEFAULT.OVX")) << "the fax";
  form_->Edit1->Text = "D:\\";
  form_->OrvFaxDriverInterface1->NotifyDocEnd();
  EXPECT_EQ(form_->OrvFaxDriverInterface1->FaxError, kFaxSaved);
  EXPECT_EQ(form_->StatusBar1->Panels->Items[0]->Text.Get(), idle);
  EXPECT_EQ(ReadFileBytes(machine_.Host("D:\\Default.ovx")), "the fax");
}

TEST_F(MainWindowTest, TheStatusBarShowsThePageBeingWritten) {
  // A single page used three times is enough, as only the page count matters to the progress text.
  const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 100, 1), 0);
  WriteFileBytes(machine_.Host("D:\\in.ovx"), OvxFileBytes({page, page, page}));
  std::vector<std::string> shown;
  // Reads the panel from inside the conversion, the only time the progress is visible: it is empty
  // again once Button2Click returns.
  form_->OnPageFileWritten = [&](const std::string&) {
    shown.push_back(form_->StatusBar1->Panels->Items[1]->Text);
  };
  PushDialogAnswer("D:\\in.ovx");
  PushDialogAnswer("D:\\scan.bmp");
  form_->Button2Click(form_);
  // Compared before the second conversion, which uses the same callback and could add to the list.
  EXPECT_EQ(shown, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  EXPECT_EQ(form_->StatusBar1->Panels->Items[1]->Text.Get(), "");  // cleared at the end

  // Cutting the file to 2000 bytes leaves its page data incomplete, so the conversion ends by an
  // exception instead of reaching its normal end.
  WriteFileBytes(machine_.Host("D:\\bad.ovx"), OvxFileBytes({page, page}).substr(0, 2000));
  PushDialogAnswer("D:\\bad.ovx");
  PushDialogAnswer("D:\\bad.bmp");
  EXPECT_THROW(form_->Button2Click(form_), std::exception);
  EXPECT_EQ(form_->StatusBar1->Panels->Items[1]->Text.Get(), "");  // also when a page fails
}

// The icon file in the form description, as Pillow reads it: RGBA, top row first.
std::string IconPixelsByPillow(const fs::path& dir) {
  std::string description = kForm1Description;
  size_t start = description.find("{", description.find("Icon.Data")) + 1;
  std::string hex, bytes;
  // Line breaks and indentation between the digits are skipped. The cast is needed because
  // isxdigit is undefined for negative char values.
  for (char c : description.substr(start, description.find('}', start) - start)) {
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
  }
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  WriteFileBytes(dir / "form.ico", bytes);
  ProgramResult pillow =
      RunProgram({"/usr/bin/python3", "-c",
                  "import sys; from PIL import Image; "
                  "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())",
                  (dir / "form.ico").string()});
  // EXPECT rather than ASSERT, which gtest allows only in functions returning void; the caller's
  // size comparison stops the test if the output is unusable.
  EXPECT_EQ(pillow.status, 0) << pillow.err;
  return pillow.out;
}

TEST_F(MainWindowTest, TheWindowsIconIsReadAsPillowReadsIt) {
  ASSERT_EQ(form_->Icon->Width(), 32);
  ASSERT_EQ(form_->Icon->Height(), 32);
  std::vector<uint8_t> ours = form_->Icon->ToRgba();
  std::string pillow = IconPixelsByPillow(machine_.Dir());
  // The loop indexes both buffers with one offset, so unequal sizes must end the test here.
  ASSERT_EQ(ours.size(), pillow.size());
  // Four bytes a pixel, 32 pixels a row: offset 132 is pixel 33, reported as "1,1" (column, row).
  for (size_t i = 0; i < ours.size(); i += 4) {
    // Where both see the pixel transparent its colour does not matter.
    if (ours[i + 3] == 0 && static_cast<uint8_t>(pillow[i + 3]) == 0) continue;
    ASSERT_EQ(std::string(ours.begin() + static_cast<long>(i), ours.begin() + static_cast<long>(i) + 4),
              pillow.substr(i, 4))
        << "pixel " << i / 4 % 32 << "," << i / 4 / 32;
  }
  // A header announcing one image, followed by an entry of 0xFF bytes whose size and offset lie
  // far beyond the data: reading must throw. The explicit length 6 keeps the zero bytes in the
  // string.
  TIcon icon;
  EXPECT_THROW(icon.ReadData(std::string("\0\0\1\0\1\0", 6) + std::string(16, '\xFF')), Exception);
}

TEST_F(MainWindowTest, APrinterNotInTheListIsNotMadeTheDefault) {
  form_->SetDefaultPrinter("No Such Printer");  // not in the list: nothing written
  // The machine is new and has no default printer, so getting the fallback "none" back proves that
  // nothing was written.
  char device[256] = {};
  GetProfileStringA("windows", "device", "none", device, sizeof device);
  EXPECT_STREQ(device, "none");
}

// Ten pages leave plenty of work after the close on page two, so a conversion that went on would
// show in the count and in scan3.bmp.
TEST(MainWindowClosing, ClosingTheWindowStopsAConversionAndEndsTheProgram) {
  TempMachine machine("98");
  RegisterForm1Classes();
  Application->Initialize(TUserInterface::Headless);
  Application->CreateForm(Form1);
  const OvxTestPage page = RecordPageOf(TextLikeImage(1728, 100, 2), 0);
  WriteFileBytes(machine.Host("D:\\in.ovx"), OvxFileBytes(std::vector<OvxTestPage>(10, page)));
  int written = 0;
  Form1->OnPageFileWritten = [&](const std::string&) {
    // Close runs inside the conversion, which is still on the call stack; it therefore ends later,
    // by the exception, and not within this call.
    if (++written == 2) Form1->Close();  // what the close box does
  };
  PushDialogAnswer("D:\\in.ovx");
  PushDialogAnswer("D:\\scan.bmp");
  EXPECT_THROW(Form1->Button2Click(Form1), EGotQuitMsg);  // at the third page's first yield
  EXPECT_EQ(written, 2);
  EXPECT_FALSE(fs::exists(machine.Host("D:\\scan3.bmp")));
  // The settings are saved although the window was closed in the middle of a conversion.
  EXPECT_EQ(ReadFileBytes(machine.Host("C:\\WINDOWS\\kelvofax.ini")), "[config]\r\nFaxDir=D:\\\r\n");
  Application->Run();  // ends at once, freeing the form
  // No delete follows: the application owns the form, and the count shows that it has released it.
  EXPECT_EQ(Application->ComponentCount(), 0);
}

}  // namespace
