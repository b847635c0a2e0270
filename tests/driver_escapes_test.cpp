// The driver's entry points as GDI drives them, in this process: the job record, the document
// escapes and the hand-over to a client window owned by this very thread.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/client_link.h"
#include "driver/fax_job.h"
#include "driver/job_control.h"
#include "driver/ovxgen_exports.h"
#include "ovx/notification_protocol.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/mono_page.h"
#include "platform/gdi/uni_device.h"
#include "platform/win/base/last_error.h"
#include "platform/win/modules/modules.h"
#include "platform/win/modules/ne_module_writer.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class DriverEscapesTest : public ::testing::Test {
 protected:
  DriverEscapesTest() { PlaceFaxDriver(machine_); }

  HDC Context(const DEVMODEA* mode = nullptr) {
    HDC hdc = CreateDCA("OVXGEN", "Print to Fax", "PRINTFAX:", mode);
    EXPECT_NE(hdc, 0);
    return hdc;
  }
  OvxFile Fax() { return ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))); }
  bool FaxExists() { return fs::exists(machine_.Host("C:\\DEFAULT.OVX")); }

  TempMachine machine_;
};

// A device enabled straight through the export, as GDI does.
struct EnabledDevice {
  explicit EnabledDevice(DEVMODEA* mode) {
    OvxgenLibraryStart();
    result = OvxgenExportTable().Enable(&device, 0, "Print to Fax", "PRINTFAX:", mode);
  }
  ~EnabledDevice() { OvxgenExportTable().Disable(&device); }
  TFaxJob* Job() { return JobOf(&device); }
  UniDevice device;
  int16_t result;
};

TEST_F(DriverEscapesTest, EnableSetsResolutionAndOrientationFromTheDeviceMode) {
  HDC loaded = Context();  // loads the module
  DEVMODEA standard{};
  standard.dmYResolution = 98;
  DEVMODEA odd{};
  odd.dmYResolution = 300;
  DEVMODEA landscape{};
  landscape.dmYResolution = 196;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  struct Case {
    DEVMODEA* mode;
    uint16_t fine;
    uint8_t landscape;
  };
  const Case cases[] = {{nullptr, 1, 0}, {&standard, 0, 0}, {&odd, 0, 0}, {&landscape, 1, 1}};
  for (const Case& c : cases) {
    EnabledDevice enabled(c.mode);
    ASSERT_GT(enabled.result, 0);
    ASSERT_NE(enabled.Job(), nullptr);
    EXPECT_EQ(enabled.Job()->output->fine, c.fine);
    EXPECT_EQ(enabled.Job()->landscape, c.landscape);
    EXPECT_EQ(enabled.Job()->output->lineWidth, 1728);
  }
  DeleteDC(loaded);
}

TEST_F(DriverEscapesTest, AnInformationRequestCreatesNoJob) {
  HDC loaded = Context();
  GDIINFO info{};
  EXPECT_EQ(OvxgenExportTable().Enable(&info, 1, "Print to Fax", "PRINTFAX:", nullptr), sizeof(GDIINFO));
  EXPECT_EQ(info.dpHorzRes, 1734);
  EXPECT_EQ(info.dpVertRes, 2156);
  HDC ic = CreateICA("OVXGEN", "Print to Fax", "PRINTFAX:", nullptr);
  EXPECT_NE(ic, 0);
  EXPECT_EQ(Escape(ic, STARTDOC, 0, "doc", nullptr), SP_ERROR);
  DeleteDC(ic);
  DeleteDC(loaded);
}

// Runs a whole document through GDI: `pages` pages, then `end` (ENDDOC or ABORTDOC), whose
// result it returns.
int PrintDocument(HDC hdc, int pages, int16_t end) {
  DOCINFOA info{sizeof(DOCINFOA), "Test document", nullptr};
  EXPECT_GT(StartDocA(hdc, &info), 0);
  for (int i = 0; i < pages; ++i) {
    EXPECT_GT(StartPage(hdc), 0);
    EXPECT_GT(EndPage(hdc), 0);
  }
  return end == ENDDOC ? EndDoc(hdc) : AbortDoc(hdc);
}

// The end of a document nobody received fails, the fax left under the driver's own name.
void ExpectNoClient(int end_result) {
  EXPECT_LE(end_result, 0);
  EXPECT_EQ(GetLastError(), kNoClientError);
}

TEST_F(DriverEscapesTest, DocumentsEndWithTheirCompletedPagesOrLeaveNothingWhenAborted) {
  HDC hdc = Context();
  ExpectNoClient(PrintDocument(hdc, 2, ENDDOC));
  EXPECT_EQ(Fax().pageCount, 2);  // no extra page for the empty band of the last page
  EXPECT_GT(PrintDocument(hdc, 1, ABORTDOC), 0);
  EXPECT_FALSE(FaxExists());
  DeleteDC(hdc);
}

TEST_F(DriverEscapesTest, AnUnfinishedPageIsEndedWithTheDocument) {
  HDC hdc = Context();
  DOCINFOA info{sizeof(DOCINFOA), "Unfinished", nullptr};
  ASSERT_GT(StartDocA(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  RECT band{};
  ASSERT_GT(Escape(hdc, NEXTBAND, 0, nullptr, &band), 0);  // one band, no empty band
  EXPECT_FALSE(IsRectEmpty(band));
  ExpectNoClient(EndDoc(hdc));
  OvxFile fax = Fax();
  ASSERT_TRUE(fax.valid);
  ASSERT_EQ(fax.pageCount, 1);
  EXPECT_EQ(fax.pages[0].records.size(), 256u + 1);
  DeleteDC(hdc);
}

TEST_F(DriverEscapesTest, EscapesWithoutADocumentDoNothing) {
  HDC hdc = Context();
  RECT band{};
  EXPECT_EQ(Escape(hdc, NEXTBAND, 0, nullptr, &band), -1);
  EXPECT_EQ(Escape(hdc, ENDDOC, 0, nullptr, nullptr), -1);
  EXPECT_EQ(Escape(hdc, ABORTDOC, 0, nullptr, nullptr), -1);
  EXPECT_FALSE(FaxExists());
  DeleteDC(hdc);
}

TEST_F(DriverEscapesTest, AFileThatCannotBeCreatedFailsTheStartAndLeavesNoDocument) {
  fs::create_directory(machine_.Host("C:\\DEFAULT.OVX"));  // neither deleted nor created
  HDC hdc = Context();
  DOCINFOA info{sizeof(DOCINFOA), "Blocked", nullptr};
  EXPECT_EQ(StartDocA(hdc, &info), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Escape(hdc, ENDDOC, 0, nullptr, nullptr), -1);
  fs::remove(machine_.Host("C:\\DEFAULT.OVX"));
  ExpectNoClient(PrintDocument(hdc, 1, ENDDOC));  // the context prints the next document as usual
  EXPECT_EQ(Fax().pageCount, 1);
  DeleteDC(hdc);
}

// Prints the page on the device band by band until the empty band ends it.
void BandPage(UniDevice* device, MonoPage* page) {
  device->surface = page;
  RECT band{};
  do {
    ASSERT_GT(CONTROL(device, NEXTBAND, nullptr, &band), 0);
  } while (!IsRectEmpty(band));
}

TEST_F(DriverEscapesTest, AResetContextContinuesTheOldOnesDocument) {
  HDC loaded = Context();
  MonoPage page(1728, 10);
  {
    EnabledDevice old_device(nullptr);
    EnabledDevice new_device(nullptr);
    DOCINFO16 application{kDocInfoSize, "Reset", nullptr};
    ASSERT_GT(CONTROL(&old_device.device, STARTDOC, const_cast<char*>("Reset"), &application), 0);
    BandPage(&old_device.device, &page);
    EXPECT_EQ(CONTROL(&new_device.device, RESETDEVICE, nullptr, nullptr), 0);  // no old device
    ASSERT_GT(CONTROL(&new_device.device, RESETDEVICE, &old_device.device, nullptr), 0);
    EXPECT_EQ(old_device.Job()->documentNames, nullptr);
    BandPage(&new_device.device, &page);
    ExpectNoClient(CONTROL(&new_device.device, ENDDOC, nullptr, nullptr));
  }  // the old context is disabled after the new one: it no longer owns the file
  OvxFile fax = Fax();
  ASSERT_TRUE(fax.valid);
  EXPECT_EQ(fax.pageCount, 2);
  DeleteDC(loaded);
}

TEST(MoveToDestination, ReplacesTheDestinationByRenameOrThroughATemporaryName) {
  for (const char* windows : {"98", "nt351"}) {  // long names from Windows 95 on, else a rename
    TempMachine machine(windows);
    fs::create_directory(machine.Host("D:\\") / "Faxes");
    std::ofstream(machine.Host("C:\\DEFAULT.OVX")) << "the fax";
    std::ofstream(machine.Host("D:\\Faxes\\A Long Name.ovx")) << "an older fax, longer than the new one";
    MoveToDestination("D:\\FAXES\\a long name.OVX", "C:\\DEFAULT.OVX");
    EXPECT_EQ(ReadFileBytes(machine.Host("D:\\Faxes\\A Long Name.ovx")), "the fax") << windows;
    EXPECT_FALSE(fs::exists(machine.Host("C:\\DEFAULT.OVX"))) << windows;
    EXPECT_EQ(std::distance(fs::directory_iterator(machine.Host("D:\\Faxes")), fs::directory_iterator()), 1);
    // The same name in other letters moves nothing.
    std::ofstream(machine.Host("C:\\DEFAULT.OVX")) << "next fax";
    MoveToDestination("c:\\default.ovx", "C:\\DEFAULT.OVX");
    EXPECT_EQ(ReadFileBytes(machine.Host("C:\\DEFAULT.OVX")), "next fax");
  }
}

// The client's hidden window, owned by this test's own thread: the driver's sends call it
// directly.
std::vector<std::string> client_events;
std::string client_answer;

LRESULT ClientProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  char caption[256] = {};
  if (message == kMsgDocumentStart) {
    GetWindowTextA(hwnd, caption, sizeof caption);
    client_events.push_back(std::string("start ") + caption);
    SetWindowTextA(hwnd, client_answer.c_str());
    return 0;
  }
  if (message == kMsgDocumentEnd) {
    client_events.push_back("end");
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class ClientWindowTest : public DriverEscapesTest {
 protected:
  ClientWindowTest() {
    client_events.clear();
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = ClientProcedure;
    window_class.lpszClassName = kClientWindowClass;
    RegisterClassA(&window_class);
    window_ =
        CreateWindowExA(0, kClientWindowClass, kClientIdleCaption, WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  }
  ~ClientWindowTest() override { DestroyWindow(window_); }
  HWND window_;
};

TEST_F(ClientWindowTest, TheCaptionCarriesTheNamesBothWaysAndIsIdleAfterwards) {
  std::string long_name(300, 'n');
  client_answer = "D:\\" + std::string(260, 'f');  // the driver reads back 254 bytes
  HDC hdc = Context();
  DOCINFOA info{sizeof(DOCINFOA), long_name.c_str(), nullptr};
  ASSERT_GT(StartDocA(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  ASSERT_EQ(client_events.size(), 2u);
  EXPECT_EQ(client_events[0], "start " + long_name.substr(0, 255));
  EXPECT_EQ(client_events[1], "end");
  char caption[256] = {};
  GetWindowTextA(window_, caption, sizeof caption);
  EXPECT_STREQ(caption, kClientIdleCaption);
  EXPECT_FALSE(FaxExists());
  EXPECT_TRUE(fs::exists(machine_.Host("D:\\") / std::string(251, 'f')));
  // Nothing was posted to anyone: no shell is registered.
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  DeleteDC(hdc);
}

TEST_F(ClientWindowTest, AFailedOrAbortedDocumentIsNotHandedOver) {
  client_answer = "D:\\FAX.OVX";
  HDC hdc = Context();
  EXPECT_GT(PrintDocument(hdc, 1, ABORTDOC), 0);
  EXPECT_TRUE(client_events.empty());
  EXPECT_FALSE(FaxExists());

  // The disk fills in the middle of the page: the document fails as a full disk, the file is
  // gone and nobody is told of a fax.
  pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    DOCINFOA info{sizeof(DOCINFOA), "Too big", nullptr};
    bool ok = StartDocA(hdc, &info) > 0 && StartPage(hdc) > 0 && EndPage(hdc) > 0 &&
              EndDoc(hdc) == SP_ERROR && GetLastError() == ERROR_DISK_FULL;
    _exit(ok && client_events.empty() && !FaxExists() && !fs::exists(machine_.Host("D:\\FAX.OVX")) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DeleteDC(hdc);
}

// A driver file whose module has no code behind it fails as a broken driver does; one whose
// module is the fax driver's is loaded whatever the file is called.
TEST_F(DriverEscapesTest, ADriverIsLoadedByTheModuleNameOfItsFile) {
  auto place = [&](const std::string& file, const std::string& module) {
    NeModuleContents contents;
    contents.moduleName = module;
    contents.exports = {{"ENABLE", 1}};
    std::vector<uint8_t> bytes = WriteNeModule(contents);
    machine_.Write("C:\\WINDOWS\\SYSTEM\\" + file, std::string(bytes.begin(), bytes.end()));
  };
  place("NOCODE.DRV", "NOCODE");
  SetLastError(0);
  EXPECT_EQ(CreateDCA("NOCODE", "Print to Fax", "PRINTFAX:", nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\SYSTEM\\NOCODE.DRV"), 0);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  place("RENAMED.DRV", "OVXGEN");
  HDC ic = CreateICA("RENAMED", "Print to Fax", "PRINTFAX:", nullptr);
  EXPECT_NE(ic, 0);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1734);
  DeleteDC(ic);
}

// A copy cut short by a full disk is no fax: the finished file stays where the driver wrote it.
TEST(MoveToDestination, ACopyThatFailsKeepsTheOriginal) {
  TempMachine machine("98");
  const std::string fax(20000, 'x');
  std::ofstream(machine.Host("C:\\DEFAULT.OVX")) << fax;
  pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{5000, 5000};
    setrlimit(RLIMIT_FSIZE, &limit);
    MoveToDestination("D:\\Default.ovx", "C:\\DEFAULT.OVX");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileBytes(machine.Host("C:\\DEFAULT.OVX")), fax);
  EXPECT_FALSE(fs::exists(machine.Host("D:\\Default.ovx")));
  EXPECT_EQ(std::distance(fs::directory_iterator(machine.Host("D:\\")), fs::directory_iterator()), 0);
}

}  // namespace
