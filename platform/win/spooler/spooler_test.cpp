// The stand-in spooler: what it accepts, how it refuses, and what it lists, kept in the machine.
#include "platform/win/spooler/winspool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/base/last_error.h"
#include "platform/win/files/profile.h"
#include "platform/win/modules/ne_module_writer.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// Ends in a backslash, so a bare file name can be appended to make the full path that
// AddPrinterDriverA checks for existence.
const std::string kDrivers = "C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\w32x86\\";

// Builds the bytes of a module whose string table holds the given ports. Number them from 1
// without a gap, because the listing of a monitor's ports stops at the first number it lacks.
std::string MonitorModule(const std::vector<NeString>& ports) {
  NeModuleContents contents;
  contents.moduleName = "FAXMON";
  contents.strings = ports;
  contents.version = win::MakeVersionRecord({1, 0, 0, 0}, {1, 0, 0, 0}, {});
  std::vector<uint8_t> bytes = WriteNeModule(contents);
  return std::string(bytes.begin(), bytes.end());
}

// The last error of a call that must fail, 0 when it succeeded.
template <typename Result>
DWORD ErrorOf(Result result) {
  // Serves both BOOL and HANDLE results, since a failed call gives zero in either type. It reads
  // the last error of the thread, so no other call that sets it may come between the failure and
  // this line.
  return result ? 0 : GetLastError();
}

// Each test starts from a machine with two local ports, the files of one driver, a monitor module
// with two ports and a file that is no module. The helpers AddDriver, AddMonitor and AddPrinter
// return the error of the call, 0 for success, so a test can compare whole tables of outcomes.
class SpoolerTest : public ::testing::Test {
 protected:
  SpoolerTest() : machine_("nt4") {
    // Local ports are the keys of [Ports] in WIN.INI, so an empty value is enough. LPT1: is
    // written before FILE:, and the listing test expects them in that order.
    WriteProfileStringA("Ports", "LPT1:", "");
    WriteProfileStringA("Ports", "FILE:", "");
    for (const char* file : {"RASDD.DLL", "FAXDATA.DLL", "RASDDUI.DLL"})
      machine_.Write(kDrivers + file, "driver file");
    machine_.Write("C:\\WINDOWS\\SYSTEM32\\FAXMON.DLL", MonitorModule({{1, "FAX1:"}, {2, "FAX2:"}}));
    // The file has to exist, or AddMonitorA would stop at ERROR_MOD_NOT_FOUND and never try to
    // read it as a module.
    machine_.Write("C:\\WINDOWS\\SYSTEM32\\NOTAMOD.DLL", "no module");
  }
  // Only the data file varies, which is enough to provoke a missing file; the driver and
  // configuration files are those the constructor wrote. A null environment stands for the
  // machine's own.
  DWORD AddDriver(const char* name, const char* data_file = "FAXDATA.DLL", const char* environment = nullptr,
                  DWORD level = 2) {
    std::string driver = kDrivers + "RASDD.DLL", data = kDrivers + data_file,
                config = kDrivers + "RASDDUI.DLL";
    DRIVER_INFO_2A info{1,
                        const_cast<char*>(name),
                        const_cast<char*>(environment),
                        driver.data(),
                        data.data(),
                        config.data()};
    // The record stays a DRIVER_INFO_2A whatever the level says. With level 3 the call must refuse
    // before it looks at the record.
    return ErrorOf(AddPrinterDriverA(nullptr, level, reinterpret_cast<BYTE*>(&info)));
  }
  DWORD AddMonitor(const char* name, const char* dll) {
    MONITOR_INFO_2A info{const_cast<char*>(name), nullptr, const_cast<char*>(dll)};
    return ErrorOf(AddMonitorA(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  }
  DWORD AddPrinter(const char* name, const char* port, const char* driver = "Fax Driver",
                   const char* processor = "WinPrint", const char* datatype = "RAW") {
    std::string comment = "a comment";
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(name);
    info.pPortName = const_cast<char*>(port);
    info.pDriverName = const_cast<char*>(driver);
    info.pComment = comment.data();
    info.pPrintProcessor = const_cast<char*>(processor);
    info.pDatatype = const_cast<char*>(datatype);
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // Closes only a handle that was really given. After a failure nothing is called here, so the
    // last error is still that of AddPrinterA when ErrorOf reads it.
    if (printer) {
      EXPECT_TRUE(ClosePrinter(printer));
    }
    return ErrorOf(printer);
  }
  // Asks for the size first, then for the records. The returned records are copies, but their text
  // pointers still lead into `buffer`, so the caller owns it and must be done with the texts
  // before using the same buffer again.
  template <typename Info>
  std::vector<Info> Enumerate(const std::function<BOOL(BYTE*, DWORD, DWORD*, DWORD*)>& call,
                              std::vector<uint64_t>& buffer) {
    DWORD needed = 0, returned = 0;
    // With no records the size needed is 0 and the call succeeds even without a buffer, so this
    // helper suits only lists that have at least one record.
    EXPECT_FALSE(call(nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Rounds up to whole 8-byte elements, which also aligns the records: 100 bytes needed give 100
    // / 8 + 1 = 13 elements, or 104 bytes. The call is still told the exact size, so a size
    // reported too small would show.
    buffer.assign(needed / 8 + 1, 0);
    EXPECT_TRUE(call(reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, &returned));
    const auto* infos = reinterpret_cast<const Info*>(buffer.data());
    return std::vector<Info>(infos, infos + returned);
  }

  test_support::TempMachine machine_;
};

TEST_F(SpoolerTest, DriversMonitorsAndPrintersAreRefusedAsThePlatformRefusesThem) {
  // These three must succeed first, as the rows below rely on them: the repeats need something to
  // collide with, and FAX1: is a known port only once the monitor is added.
  EXPECT_EQ(AddDriver("Fax Driver"), 0u);
  EXPECT_EQ(AddMonitor("Fax Monitor", "FAXMON.DLL"), 0u);
  EXPECT_EQ(AddPrinter("Fax", "FAX2:"), 0u);
  // Each call runs in turn, as the table is made.
  struct Row {
    const char* call;
    DWORD error;
    DWORD expected;
  };
  // Initializers in braces are evaluated from left to right, so the calls run in the order of the
  // rows. A refused call leaves the state as it was, which lets several rows use the name "Other"
  // or "Fax 2" again.
  const Row rows[] = {
      {"the driver again", AddDriver("Fax Driver"), ERROR_PRINTER_DRIVER_ALREADY_INSTALLED},
      {"a driver whose data file is missing", AddDriver("Other", "MISSING.DLL"), ERROR_FILE_NOT_FOUND},
      {"a driver of an unknown environment", AddDriver("Other", "FAXDATA.DLL", "Windows 3.1"),
       ERROR_INVALID_ENVIRONMENT},
      {"a driver record of level 3", AddDriver("Other", "FAXDATA.DLL", nullptr, 3), ERROR_INVALID_LEVEL},
      {"the monitor again", AddMonitor("fax monitor", "FAXMON.DLL"), ERROR_PRINT_MONITOR_ALREADY_INSTALLED},
      {"the local port monitor", AddMonitor("Local Port", "FAXMON.DLL"),
       ERROR_PRINT_MONITOR_ALREADY_INSTALLED},
      {"a monitor whose file is missing", AddMonitor("Other", "MISSING.DLL"), ERROR_MOD_NOT_FOUND},
      {"a monitor whose file is no module", AddMonitor("Other", "NOTAMOD.DLL"), ERROR_BAD_EXE_FORMAT},
      {"the printer again, in other letters", AddPrinter("FAX", "FAX1:"), ERROR_PRINTER_ALREADY_EXISTS},
      {"a printer name with a comma", AddPrinter("Fax, second", "FAX1:"), ERROR_INVALID_PRINTER_NAME},
      {"an unknown port", AddPrinter("Fax 2", "FAX3:"), ERROR_UNKNOWN_PORT},
      {"an unknown driver", AddPrinter("Fax 2", "FAX1:", "Other"), ERROR_UNKNOWN_PRINTER_DRIVER},
      {"an unknown print processor", AddPrinter("Fax 2", "FAX1:", "Fax Driver", "FaxPrint"),
       ERROR_UNKNOWN_PRINTPROCESSOR},
      {"an unknown data type", AddPrinter("Fax 2", "FAX1:", "Fax Driver", "WinPrint", "PCL"),
       ERROR_INVALID_DATATYPE},
  };
  for (const Row& row : rows) EXPECT_EQ(row.error, row.expected) << row.call;
  // Handles are given out from 0x5000 upwards, so 0x1234 cannot be an open one.
  EXPECT_FALSE(ClosePrinter(0x1234));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerTest, ListsPortsOfEveryMonitorAndPrintersAtEachLevel) {
  ASSERT_EQ(AddDriver("Fax Driver"), 0u);
  ASSERT_EQ(AddMonitor("Fax Monitor", "FAXMON.DLL"), 0u);
  ASSERT_EQ(AddPrinter("Fax", "FAX1:"), 0u);
  ASSERT_EQ(AddPrinter("Paper", "LPT1:"), 0u);
  std::vector<uint64_t> buffer;

  std::vector<std::string> ports;
  for (const PORT_INFO_2A& port : Enumerate<PORT_INFO_2A>(
           [](BYTE*b, DWORD n, DWORD*needed, DWORD*got) { return EnumPortsA(nullptr, 2, b, n, needed, got); },
           buffer)) {
    ports.push_back(std::string(port.pPortName) + " " + port.pMonitorName);
  }
  // Local ports come first in the order of their keys, then the monitor's texts 1 and 2.
  EXPECT_EQ(ports, (std::vector<std::string>{"LPT1: Local Port", "FILE: Local Port", "FAX1: Fax Monitor",
                                             "FAX2: Fax Monitor"}));

  std::vector<std::string> printers;
  for (const PRINTER_INFO_5A& printer : Enumerate<PRINTER_INFO_5A>(
           [](BYTE*b, DWORD n, DWORD*needed, DWORD*got) {
             return EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, b, n, needed, got);
           },
           buffer)) {
    printers.push_back(std::string(printer.pPrinterName) + " on " + printer.pPortName);
  }
  EXPECT_EQ(printers, (std::vector<std::string>{"Fax on FAX1:", "Paper on LPT1:"}));

  std::vector<PRINTER_INFO_2A> full = Enumerate<PRINTER_INFO_2A>(
      [](BYTE* b, DWORD n, DWORD* needed, DWORD* got) {
        return EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, b, n, needed, got);
      },
      buffer);
  // Stops the test here if the count is wrong, since the next lines index into the list.
  ASSERT_EQ(full.size(), 2u);
  EXPECT_STREQ(full[0].pDriverName, "Fax Driver");
  EXPECT_STREQ(full[0].pComment, "a comment");
  EXPECT_EQ(full[0].Attributes, PRINTER_ATTRIBUTE_LOCAL);

  HANDLE fax = 0;
  // Opened in other letters than it was added, which must still find "Fax".
  ASSERT_TRUE(OpenPrinterA("FAX", &fax, nullptr));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverA(fax, nullptr, 2, nullptr, 0, &needed));
  buffer.assign(needed / 8 + 1, 0);
  ASSERT_TRUE(GetPrinterDriverA(fax, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed));
  const auto& driver = *reinterpret_cast<const DRIVER_INFO_2A*>(buffer.data());
  EXPECT_STREQ(driver.pName, "Fax Driver");
  EXPECT_STREQ(driver.pEnvironment, "Windows NT x86");
  EXPECT_EQ(std::string(driver.pDataFile), kDrivers + "FAXDATA.DLL");
  EXPECT_TRUE(ClosePrinter(fax));
  EXPECT_FALSE(OpenPrinterA("Nobody", &fax, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

  std::vector<PRINTER_INFO_4A> names = Enumerate<PRINTER_INFO_4A>(
      [](BYTE* b, DWORD n, DWORD* needed, DWORD* got) {
        // Asking for connections as well adds nothing to the list.
        return EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, b, n, needed, got);
      },
      buffer);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[1].pPrinterName, "Paper");
}

TEST(Spooler, PrinterDriverFoldersByFamilyAndEnvironment) {
  struct Row {
    const char* windows;
    const char* environment;
    const char* folder;  // nullptr: ERROR_INVALID_ENVIRONMENT
  };
  const Row rows[] = {
      {"98", nullptr, "C:\\WINDOWS\\SYSTEM"},
      {"98", "Windows NT x86", nullptr},
      {"nt351", nullptr, "C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\w32x86"},
      {"xp", "Windows 4.0", "C:\\WINDOWS\\SYSTEM32\\spool\\drivers\\win40"},
  };
  for (const Row& row : rows) {
    // A new machine for each row, because the environments and their folders depend on the Windows
    // version.
    test_support::TempMachine machine(row.windows);
    char folder[64];
    DWORD needed = 0;
    BOOL got = GetPrinterDriverDirectoryA(nullptr, row.environment, 1, reinterpret_cast<BYTE*>(folder),
                                          sizeof folder, &needed);
    if (row.folder) {
      ASSERT_TRUE(got) << row.windows;
      EXPECT_STREQ(folder, row.folder);
      // One byte short. The size counts the closing null, so "C:\WINDOWS\SYSTEM" with 17
      // characters needs 18 bytes, and 17 must be refused.
      EXPECT_FALSE(GetPrinterDriverDirectoryA(nullptr, row.environment, 1, reinterpret_cast<BYTE*>(folder),
                                              needed - 1, &needed));
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    } else {
      EXPECT_FALSE(got);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
    }
  }
  test_support::TempMachine nine_x("98");
  DWORD needed = 0, returned = 0;
  // On Windows 98 level 4 is refused as a level, even when only the size is asked for.
  EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

}  // namespace
