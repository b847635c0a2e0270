// The driver file's texts as the 9x sequence reads them from the module header, on the built
// OVXGEN.DRV and on crafted files; and the probe of an installed driver.
#include "installer/p_drv_inst.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "installer/install_state.h"
#include "pack/orv_error_codes.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/driver_file.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

namespace fs = std::filesystem;

// Writes the low byte first, as the reader expects, and grows the file with zero bytes when the
// field lies past its end.
void Put16(std::string& bytes, size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// A module file by hand: old header, new header at 0x40, its resource table at 0x80 with a
// bitmap resource first (to be stepped over) and one string table whose data lies at 0x100.
struct CraftedModule {
  uint8_t relocationOffset = 0x40;
  uint16_t alignShift = 4;
  // Block 1 holds strings 0 to 15, so here a text's index is also its string number.
  uint16_t tableId = 0x8001;
  std::vector<std::pair<unsigned, std::string>> strings;  // index 0..15, text
  size_t cutAt = 0;                                       // file length; 0 keeps it whole

  std::string Bytes() const {
    std::string bytes(0x100, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x18] = static_cast<char>(relocationOffset);
    Put16(bytes, 0x3C, 0x40);
    bytes[0x40] = 'N';
    bytes[0x41] = 'E';
    // Counted from the new header: 0x40 + 0x40 puts the table at 0x80 in the file.
    Put16(bytes, 0x40 + 0x24, 0x40);
    size_t at = 0x80;
    Put16(bytes, at, alignShift);
    Put16(bytes, at + 2, 0x8002);  // one bitmap
    Put16(bytes, at + 4, 1);
    // Passes the shift word (2), the bitmap type with its reserved bytes (8) and its one entry
    // (12), which puts the string type at 0x96.
    at += 2 + 8 + 12;
    Put16(bytes, at, 0x8006);
    Put16(bytes, at + 2, 1);
    // Stored in alignment units: 0x10 for shift 4, and 0x100 itself for shift 0. Shifts above 8
    // would lose the address, because the texts are appended at 0x100.
    Put16(bytes, at + 8, static_cast<uint16_t>(0x100 >> alignShift));
    Put16(bytes, at + 10, 1);
    Put16(bytes, at + 14, tableId);
    // The zero type that ends the resource table, right after the 4 + 4 + 12 bytes of the string
    // type.
    Put16(bytes, at + 20, 0);
    for (unsigned index = 0; index < 16; ++index) {
      std::string value;
      // A slot without a text stays empty and becomes a single zero length byte, so all 16 slots
      // are written. The inner name hides the file position of the same name.
      for (const auto& [at, text] : strings) value = at == index ? text : value;
      bytes += static_cast<char>(value.size());
      bytes += value;
    }
    return cutAt ? bytes.substr(0, cutAt) : bytes;
  }
};

class ReadDriverStringsTest : public ::testing::Test {
 protected:
  void Read(const std::string& win_path) {
    DriverParams9x.driverFolder = win::WinFolderOf(win_path);
    DriverParams9x.driverFileName = win::WinFileNameOf(win_path);
    // Outcome and missing name are globals that outlive a test, so they are reset before each
    // read.
    InstallOutcome = ecOK;
    MissingFileName.clear();
    strings_ = ReadDriverStrings();
  }
  void ReadCrafted(const CraftedModule& module) {
    std::ofstream(machine_.Host("C:\\CRAFTED.DRV"), std::ios::binary) << module.Bytes();
    Read("C:\\CRAFTED.DRV");
  }

  test_support::TempMachine machine_;
  std::vector<DriverString> strings_;
};

TEST_F(ReadDriverStringsTest, TheBuiltDriverFileGivesItsTextsInFileOrder) {
  Read(win::FullWinPath(std::string(KF_DIST_DIR) + "/OVXGEN.DRV"));
  std::vector<DriverString> expected;
  for (const auto& [number, text] : test_support::DriverFileTexts()) expected.push_back({number, text});
  EXPECT_EQ(strings_, expected);
  EXPECT_EQ(InstallOutcome, ecOK);
}

TEST_F(ReadDriverStringsTest, CraftedFiles) {
  struct Row {
    const char* what;
    CraftedModule module;
    std::vector<DriverString> expected;
  };
  // The cut file keeps 10 bytes of its string table: 5 for the length and text of "Zero", then the
  // length byte 12 and only four characters of "Print to Fax", which is therefore dropped.
  const Row rows[] = {
      {"relocation offset below 0x40: no new header", {0x3F, 4, 0x8001, {{1, "Print to Fax"}}}, {}},
      {"block 0x83AA holds 14992 to 15007",
       {0x40, 4, 0x83AA, {{0, "first"}, {8, "PRINTFAX:"}, {15, "last"}}},
       {{14992, "first"}, {15000, "PRINTFAX:"}, {15007, "last"}}},
      {"alignment shift 0: the plain data offset",
       {0x40, 0, 0x8001, {{1, "Print to Fax"}}},
       {{1, "Print to Fax"}}},
      {"no string 1", {0x40, 4, 0x8001, {{2, "Two"}}}, {{2, "Two"}}},
      {"a table cut short keeps the texts before the cut",
       {0x40, 4, 0x8001, {{0, "Zero"}, {1, "Print to Fax"}}, 0x100 + 5 + 5},
       {{0, "Zero"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ReadCrafted(row.module);
    EXPECT_EQ(strings_, row.expected);
    // A file that opens but holds no usable texts is not an error for the reader, so the outcome
    // must stay as it was set.
    EXPECT_EQ(InstallOutcome, ecOK);
  }
}

TEST_F(ReadDriverStringsTest, AMissingFileIsOutcome8090NamingIt) {
  Read("C:\\KELVOFAX\\OVXGEN.DRV");
  EXPECT_TRUE(strings_.empty());
  EXPECT_EQ(InstallOutcome, ecDrvDriverNotFound);
  EXPECT_EQ(MissingFileName, "OVXGEN.DRV");
}

TEST(ProbePrinter9x, EndsAtOnceWhenTheProgramIsQuitting) {
  test_support::TempMachine machine;
  // Without an installed driver the probe would return false at the failed load, and the test
  // would pass without ever reaching the message loop.
  PlaceFaxDriver(machine);
  DriverParams9x.driverFileName = "OVXGEN.DRV";
  DriverParams9x.driverBaseName = "OVXGEN";
  DriverParams9x.portName = "PRINTFAX:";
  PostQuitMessage(7);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ProbePrinter9x());
  // The limit lies below the timer's 1000 ms, so it shows that the probe did not wait for even one
  // tick.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  // The quit message must still be in the queue with its exit code, or the program's own message
  // loop would never learn that it should end.
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
