// The install entry on machines made by winmachine: fresh machines of both families, a second
// run, and each outcome's situation made real, with the dialog the user sees.
#include "installer/unit_install_driver.h"
#include "installer/p_drv_in_nt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "installer/install_state.h"
#include "pack/orv_error_codes.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/printers.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/ini_text.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/profile_store.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/ne_module.h"
#include "platform/win/modules/ne_module_writer.h"
#include "platform/win/spooler/spooler_state.h"
#include "platform/win/spooler/winspool.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/driver_file.h"
#include "tests/support/system/installer_machine.h"
#include "tests/support/system/ovx_pages.h"

namespace {

namespace fs = std::filesystem;
using test_support::InstallerMachine;

// The caption and text of a dialog joined as the machine records them, in UTF-8.
const std::string kSuccess = "信息: 虚拟传真机安装成功！";

struct PrinterInfo {
  std::string name, share, port, driver, comment, processor, datatype;
  DWORD attributes;
  // Comparing all fields at once means an unexpected port, driver or attribute fails the whole
  // list.
  friend bool operator==(const PrinterInfo&, const PrinterInfo&) = default;
};

// Spooler records may hold null for a text that is not set, and a std::string cannot be built from
// null.
std::string Text(const char* text) { return text ? text : ""; }

std::vector<PrinterInfo> Printers() {
  DWORD needed = 0, returned = 0;
  // The first call passes no buffer and serves to learn the size needed; its failure is expected
  // and not checked.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  // Elements of 8 bytes keep the records and their pointers aligned. Dividing and adding one
  // rounds up: 20 bytes needed give 3 elements, or 24 bytes, and 0 still gives one.
  std::vector<uint64_t> buffer(needed / 8 + 1);
  EXPECT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()), needed,
                            &needed, &returned));
  std::vector<PrinterInfo> printers;
  // The texts these records point to lie in the same buffer, so they are copied into strings
  // before it goes away.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    printers.push_back({Text(info[i].pPrinterName), Text(info[i].pShareName), Text(info[i].pPortName),
                        Text(info[i].pDriverName), Text(info[i].pComment), Text(info[i].pPrintProcessor),
                        Text(info[i].pDatatype), info[i].Attributes});
  }
  return printers;
}

// Read anew at each call, so a check sees what the install has just stored.
win::IniText SpoolerState() { return win::ReadProfile(win::SpoolerStateFile()); }

std::string UserProfilePort() {
  char value[64];
  // The default tells a missing entry from one that is present with an empty value. The 9x test
  // expects the empty value, the NT test expects (none).
  GetProfileStringA("Ports", "PRINTFAX:", "(none)", value, sizeof value);
  return value;
}

std::string ModuleNameOfFile(const std::string& win_path) {
  std::string error;
  std::optional<win::NeModule> module = win::NeModule::Read(win_path, &error);
  // When the file cannot be read as a module the reason is returned in place of the name, so the
  // failed comparison shows it.
  return module ? module->ModuleName() : error;
}

// The component library's printer list, as the install button reads it afterwards.
std::vector<std::string> PrinterList() {
  // The printer object keeps the list it has read, so it must be refreshed before a newly added
  // printer can show up.
  Printer()->Refresh();
  std::vector<std::string> names;
  for (int i = 0; i < Printer()->Printers->Count(); ++i) names.push_back((*Printer()->Printers)[i]);
  return names;
}

// The fax printer is in place: ovxprint, another process, prints a page to it (no client takes it).
void PrintsAPage(const InstallerMachine& machine) {
  fs::path page = machine.Dir() / "page.pbm";
  // The temporary stream is closed at the end of this statement, so the page is complete on disk
  // before the other program opens it. It is 8 dots wide and 2 high.
  std::ofstream(page) << "P1\n8 2\n11110000\n00001111\n";
  // The other process knows the machine only by its folder, so this also shows that the printer
  // was stored there and not just held in memory.
  test_support::ProgramResult printed = test_support::RunProgram(
      {test_support::ProgramPath("ovxprint"), "--machine", machine.Dir().string(), page});
  EXPECT_TRUE(test_support::NoClientReceived(printed));
  // With no client to take the page it lands in C:\DEFAULT.OVX, where exactly one page must be
  // found.
  EXPECT_EQ(test_support::ParseOvx(test_support::ReadFileBytes(machine.Host("C:\\DEFAULT.OVX"))).pageCount,
            1);
}

TEST(InstallFaxPrinter, FreshNineXMachinesGetTheSupportFilesDriverPortAndPrinter) {
  // The two Windows versions differ in the cabinet's name and the disk's description, both of
  // which come from the layout of the machine.
  struct Row {
    const char* windows;
    const char* cabinet;  // the one file the user points the prompt to
    const char* promptTitle;
  };
  const Row rows[] = {
      {"98", "D:\\WIN98\\WIN98_13.CAB", "Insert Windows 98 CD-ROM and Browse to listed file"},
      {"me", "D:\\WIN9X\\BASE4.CAB", "Insert Windows Millennium Edition CD-ROM and Browse to listed file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.windows);
    InstallerMachine machine(row.windows);
    // A single answer covers all three support files, since the other cabinets are in the same
    // folder; the prompt count below confirms it.
    machine.answers = {row.cabinet};
    InstallFaxPrinter();
    EXPECT_EQ(machine.dialogs, std::vector<std::string>{kSuccess});
    ASSERT_EQ(machine.prompts.size(), 1u);
    EXPECT_EQ(machine.prompts[0].title, row.promptTitle);
    // The prompt must suggest the very cabinet the user then picks, as listed in the layout.
    EXPECT_EQ(win::WinFileNameOf(row.cabinet), machine.prompts[0].file);

    EXPECT_EQ(ModuleNameOfFile("C:\\WINDOWS\\SYSTEM\\unidrv.dll"), "UNIDRV");
    EXPECT_EQ(ModuleNameOfFile("C:\\WINDOWS\\SYSTEM\\iconlib.dll"), "ICONLIB");
    EXPECT_TRUE(rtl::Exists("C:\\WINDOWS\\SYSTEM\\unidrv.hlp"));
    // The driver must arrive byte for byte as it was shipped.
    EXPECT_EQ(test_support::ReadFileBytes(machine.Host("C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV")),
              test_support::ReadFileBytes(fs::path(KF_DIST_DIR) / "OVXGEN.DRV"));
    // On 9x the port is an entry of the [Ports] section whose value is empty.
    EXPECT_EQ(UserProfilePort(), "");
    EXPECT_EQ(Printers(), (std::vector<PrinterInfo>{{"Print to Fax", "", "PRINTFAX:", "Print to Fax",
                                                     "Print to this device to generate an OVX file",
                                                     "WinPrint", "RAW", 0}}));
    std::optional<win::SpoolerDriver> driver = win::FindDriver(SpoolerState(), "Windows 4.0", "Print to Fax");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->version, 0x400u);
    // On 9x one file serves as driver, data and configuration file, unlike the NT record, which
    // names three.
    for (const std::string& file : {driver->driverPath, driver->dataFile, driver->configFile}) {
      EXPECT_EQ(file, "C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV");
    }

    // Everything is there now: a second run asks nothing and succeeds again. The prompt left
    // the current directory at the cabinet's folder; the install button goes back first.
    EXPECT_EQ(win::GetCurrentWinDirectory(), win::WinFolderOf(row.cabinet).substr(0, 8));
    // The driver files are taken from the current directory, so without this step the second run
    // would look for them on the CD.
    win::SetCurrentWinDirectory("C:\\KELVOFAX");
    InstallFaxPrinter();
    // Support files already in place do not silence the second run: the outcome of the whole
    // sequence is ecOK again.
    EXPECT_EQ(machine.dialogs, (std::vector<std::string>{kSuccess, kSuccess}));
    EXPECT_EQ(machine.prompts.size(), 1u);
    // A single entry shows that the second run did not add the printer twice.
    EXPECT_EQ(PrinterList(), std::vector<std::string>{"Print to Fax on PRINTFAX:"});
    PrintsAPage(machine);
  }
}

TEST(InstallFaxPrinter, FreshNtMachinesGetTheRasterDriverDataFileMonitorAndPrinter) {
  struct Row {
    const char* windows;
    const char* monitor;
  };
  // Windows NT 3.51 gets a monitor of its own, while the two later systems share one.
  for (const Row& row : {Row{"nt351", "OVXMON35"}, Row{"nt4", "OVXMON40"}, Row{"xp", "OVXMON40"}}) {
    SCOPED_TRACE(row.windows);
    InstallerMachine machine(row.windows);
    InstallFaxPrinter();
    EXPECT_EQ(machine.dialogs, std::vector<std::string>{kSuccess});
    // The NT family takes its files from the current directory, so the user is never asked for a
    // cabinet.
    EXPECT_TRUE(machine.prompts.empty());

    const std::string drivers = "C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\w32x86\\";
    for (const char* file : {"Rasdd.dll", "Rasddui.dll", "Rasddui.hlp", "OVXPDENT.DLL"}) {
      EXPECT_TRUE(rtl::Exists(drivers + file)) << file;
    }
    // The monitor's name is also its file's base name and its module name, which is checked on the
    // next line.
    std::string monitor_file = std::string(row.monitor) + ".DLL";
    EXPECT_EQ(ModuleNameOfFile("C:\\WINDOWS\\SYSTEM32\\" + monitor_file), row.monitor);
    EXPECT_TRUE(rtl::Exists("C:\\WINDOWS\\SYSTEM32\\DORIZARU.DLL"));
    std::optional<win::SpoolerMonitor> monitor = win::FindMonitor(SpoolerState(), row.monitor);
    ASSERT_TRUE(monitor);
    // The spooler's record holds the bare file name, without the system folder.
    EXPECT_EQ(monitor->dll, monitor_file);
    EXPECT_EQ(monitor->environment, "Windows NT x86");
    std::optional<win::SpoolerDriver> driver =
        win::FindDriver(SpoolerState(), "Windows NT x86", "QNR ZLW Fax Printer");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->version, 1u);
    // The record spells the file names in capitals, unlike the copies looked for above, and this
    // comparison is exact.
    EXPECT_EQ(driver->driverPath, drivers + "RASDD.DLL");
    EXPECT_EQ(driver->dataFile, drivers + "OVXPDENT.DLL");
    EXPECT_EQ(driver->configFile, drivers + "RASDDUI.DLL");
    // The printer and its driver have different names on NT, so a lookup by one does not find the
    // other.
    EXPECT_EQ(Printers(), (std::vector<PrinterInfo>{{"OVX Fax Printer", "shared printer",
                                                     "PRINTFAX:", "QNR ZLW Fax Printer", "", "WinPrint",
                                                     "RAW", PRINTER_ATTRIBUTE_LOCAL}}));
    // The port is the monitor's, not the user profile's.
    EXPECT_EQ(UserProfilePort(), "(none)");
    // The last probe makes an information context of the printer through the spooler.
    EXPECT_TRUE(ProbePrinterNT());

    InstallFaxPrinter();
    EXPECT_EQ(machine.dialogs, (std::vector<std::string>{kSuccess, kSuccess}));
    // Here the list shows the bare printer name, without the port that the 9x entry carries.
    EXPECT_EQ(PrinterList(), std::vector<std::string>{"OVX Fax Printer"});
    PrintsAPage(machine);
  }
}

std::string LongFolder(const std::string& root, size_t length) { return root + std::string(length, 'x'); }

TEST(InstallFaxPrinter, EachFailureShowsItsOutcomeMessage) {
  struct Row {
    const char* situation;
    const char* windows;
    std::function<void(InstallerMachine&)> arrange;
    // The dialogs expected, in the order shown; a situation may bring up more than one.
    std::vector<std::string> dialogs;
    // Runs while the row's machine still exists, for what the failed run left behind. Rows without
    // such a check keep the empty default.
    std::function<void()> verify = [] {};
  };
  // Some rows capture this by reference, so it has to be declared before them and outlive them.
  const std::string cabinet98 = "D:\\WIN98\\WIN98_13.CAB";
  const Row rows[] = {
      {"the driver file is missing beside the program",
       "98",
       [&](InstallerMachine& m) {
         // The prompt is answered so that the support files are fetched and the missing driver
         // file is what ends the run.
         fs::remove(m.Host("C:\\KELVOFAX\\OVXGEN.DRV"));
         m.answers = {cabinet98};
       },
       {"错误: A required printer driver file (OVXGEN.DRV) was not found"}},
      {"the NT data file is missing beside the program",
       "nt4",
       [](InstallerMachine& m) { fs::remove(m.Host("C:\\KELVOFAX\\OVXPDENT.DLL")); },
       {"错误: A required printer driver file (OVXPDENT.DLL) was not found"}},
      {"the port monitor is missing beside the program",
       "nt4",
       [](InstallerMachine& m) { fs::remove(m.Host("C:\\KELVOFAX\\OVXMON40.DLL")); },
       {"错误: A required printer driver file (OVXMON40.DLL) was not found"},
       [] {
         // The failure comes after the driver has been registered and before the printer is added,
         // and the registered driver stays.
         EXPECT_TRUE(win::FindDriver(SpoolerState(), "Windows NT x86", "QNR ZLW Fax Printer"));
         EXPECT_TRUE(Printers().empty());
       }},
      {"the setup layout's signature differs in case",
       "98",
       [](InstallerMachine& m) {
         // The signature is compared exactly, so $Chicago$ is not taken for $CHICAGO$.
         m.Write("C:\\WINDOWS\\INF\\LAYOUT.INF", "[Version]\r\nSignature=\"$Chicago$\"\r\n");
       },
       {"错误:    -- Unknown Windows Layout --\rUnable to locate  required  support\rfiles"}},
      {"the user cancels the source prompt",
       "98",
       [](InstallerMachine&) {},
       {"错误: Unidriver files not installed.  The print driver\rmay not be configured properly."}},
      {"the driver file has no model name",
       "98",
       [&](InstallerMachine& m) {
         // An empty string 1 leaves the driver without a model name, which is an error, whereas an
         // empty port name in the next row is not.
         m.Write("C:\\KELVOFAX\\OVXGEN.DRV", test_support::DriverFileWith({{1, ""}}));
         m.answers = {cabinet98};
       },
       {"错误: Printer driver file contains bad or missing string resources"},
       [] {
         // The bad resources must be noticed before anything is registered: no port, no driver, no
         // printer.
         EXPECT_EQ(UserProfilePort(), "(none)");
         EXPECT_FALSE(win::FindDriver(SpoolerState(), "Windows 4.0", ""));
         EXPECT_TRUE(Printers().empty());
       }},
      {"the driver file has no port name",
       "98",
       [&](InstallerMachine& m) {
         // An empty port name is replaced by PRINTFAX:, so the install still succeeds.
         m.Write("C:\\KELVOFAX\\OVXGEN.DRV", test_support::DriverFileWith({{15000, ""}}));
         m.answers = {cabinet98};
       },
       {kSuccess},
       [] { EXPECT_EQ(Printers().at(0).port, "PRINTFAX:"); }},
      {"an older driver of another language is installed",
       "98",
       [&](InstallerMachine& m) {
         win::VersionRecord version = win::MakeVersionRecord({3, 0, 0, 0}, {3, 0, 0, 0}, {});
         version.translations = {{0x0407, 1252}};
         std::vector<uint8_t> bytes = WriteVersionOnlyModule("OVXGEN", version);
         m.Write("C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV", std::string(bytes.begin(), bytes.end()));
         m.answers = {cabinet98};
       },
       {"错误: Unable to copy printer driver to Windows system directory"},
       [] { EXPECT_EQ(MissingFileName, "OVXGEN.DRV"); }},
      {"the system folder's name is too long for the buffer",
       "98",
       [](InstallerMachine& m) {
         // The name has 3 + 253 = 256 characters and needs 257 with its NUL, one more than the
         // folder buffer in LocateUniDrvFiles holds.
         std::string system = LongFolder("C:\\", 253);
         fs::create_directory(m.Host("C:\\") / system.substr(3));
         // Two dialogs follow: LocateUniDrvFiles shows its own message box with the English
         // caption, and the outcome code then brings up the error dialog.
         m.SetMachineValue("folders", "system", system);
       },
       {"Error: Couldn't determine Windows\\System directory",
        "错误: Couldn't determine Windows\\System directory"}},
      {"the Windows folder's name is too long for the buffer",
       "98",
       [](InstallerMachine& m) {
         // Also 256 characters, but here the system folder is still fine, so the Windows folder
         // query fails on its own and just the outcome's dialog appears.
         std::string windows = LongFolder("C:\\", 253);
         fs::create_directory(m.Host("C:\\") / windows.substr(3));
         m.SetMachineValue("folders", "windows", windows);
       },
       {"错误: Couldn't determine Windows directory"}},
      {"the printer-driver folder's name is too long for the buffer",
       "nt4",
       [](InstallerMachine& m) { m.SetMachineValue("folders", "system", LongFolder("C:\\", 240)); },
       {"错误: Couldn't determine the Windows NT printer driver directory",
        "错误: Couldn't determine Windows NT printer driver directory"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    InstallerMachine machine(row.windows);
    row.arrange(machine);
    InstallFaxPrinter();
    EXPECT_EQ(machine.dialogs, row.dialogs);
    // Has to come before the machine goes out of scope, because the checks read its spooler state
    // and profile.
    row.verify();
  }
}

TEST(InstallFaxPrinter, ASpoolerRefusalReachesTheCallerAsTheExceptionsText) {
  // In these rows the files are all supplied, and it is the spooler that refuses to add the
  // printer.
  struct Row {
    const char* situation;
    const char* windows;
    std::function<void(InstallerMachine&)> arrange;
    std::string message;
  };
  const Row rows[] = {
      {"the driver names a print processor the machine lacks", "98",
       [](InstallerMachine& m) {
         // String 15004 names the print processor; the support files are still answered for, so
         // the run gets as far as adding the printer.
         m.Write("C:\\KELVOFAX\\OVXGEN.DRV", test_support::DriverFileWith({{15004, "FaxPrint"}}));
         m.answers = {"D:\\WIN98\\WIN98_13.CAB"};
       },
       "Failed to add printer. Reason: 1798 (The print processor is unknown. )"},
      {"the port monitor provides no port", "xp",
       [](InstallerMachine& m) {
         // A module with nothing but a version record can be copied like the real monitor, yet it
         // offers no port.
         std::vector<uint8_t> bytes =
             WriteVersionOnlyModule("OVXMON40", win::MakeVersionRecord({4, 1, 0, 0}, {4, 1, 0, 0}, {}));
         m.Write("C:\\KELVOFAX\\OVXMON40.DLL", std::string(bytes.begin(), bytes.end()));
       },
       "Failed to add printer. Reason: 1796 (The specified port is unknown. )"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    InstallerMachine machine(row.windows);
    row.arrange(machine);
    try {
      InstallFaxPrinter();
      // Without this line a run that throws nothing would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, row.message);
    }
    // The exception leaves InstallFaxPrinter before ShowInstallOutcome is reached.
    EXPECT_TRUE(machine.dialogs.empty());
    // The outcome is already set when the exception passes through, so a caller that catches it
    // can still read the code.
    EXPECT_EQ(InstallOutcome, ecCannotAddPrinter);
  }
}

TEST(ShowInstallOutcome, EveryCodeHasItsDialog) {
  test_support::TempMachine machine;
  std::vector<std::string> dialogs;
  // The backend replaces the real dialog and records each call, so nothing waits for a click.
  SetMessageDialogBackend([&](const std::string& caption, const std::string& text, TMsgDlgType type,
                              const std::vector<std::string>& buttons) {
    EXPECT_EQ(buttons, std::vector<std::string>{"\xC8\xB7\xB6\xA8"});
    // The caption and the dialog type must agree: the information caption goes with mtInformation,
    // any other with mtError.
    EXPECT_EQ(type, caption == "\xD0\xC5\xCF\xA2" ? TMsgDlgType::mtInformation : TMsgDlgType::mtError);
    // Captions and texts arrive as ANSI bytes; converted to UTF-8 they can be compared with the
    // rows.
    dialogs.push_back(win::AnsiToUtf8(caption) + ": " + win::AnsiToUtf8(text));
    return mrOk;
  });
  // ErrorTextOf puts this shared name into the message for -8090, so it is set to a known value
  // first.
  MissingFileName = "OVXPDENT.DLL";
  // The codes are written as numbers, so a constant whose value changes fails here. -8084, -8086,
  // -8092 and 5 have no message of their own and show the number.
  const std::pair<int32_t, std::vector<std::string>> rows[] = {
      {0, {kSuccess}},
      {-8080, {}},
      {-8081, {"错误: Couldn't determine Windows\\System directory"}},
      {-8082, {"错误: Couldn't determine Windows directory"}},
      {-8083, {"错误:    -- Unknown Windows Layout --\rUnable to locate  required  support\rfiles"}},
      {-8084, {"错误: Unknown installation error : -8084"}},
      {-8085, {"错误: Unidriver files not installed.  The print driver\rmay not be configured properly."}},
      {-8086, {"错误: Unknown installation error : -8086"}},
      {-8087, {"错误: Unable to copy printer driver to Windows system directory"}},
      {-8088, {"错误: Could not install OVXGEN.DRV as a Windows printer"}},
      {-8089, {"错误: Printer driver file contains bad or missing string resources"}},
      {-8090, {"错误: A required printer driver file (OVXPDENT.DLL) was not found"}},
      {-8091, {"错误: Couldn't determine Windows NT printer driver directory"}},
      {-8092, {"错误: Unknown installation error : -8092"}},
      {5, {"错误: Unknown installation error : 5"}},
  };
  for (const auto& [code, expected] : rows) {
    // Emptied for each code, so that the silence expected for -8080 is not hidden by an earlier
    // dialog.
    dialogs.clear();
    ShowInstallOutcome(code);
    EXPECT_EQ(dialogs, expected) << code;
  }
  // The backend holds a reference to the local list of dialogs, so it must be removed before the
  // test ends.
  SetMessageDialogBackend(nullptr);
}

}  // namespace
