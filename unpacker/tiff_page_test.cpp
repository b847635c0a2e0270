#include "unpacker/tiff_page.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "pack/orv_error_codes.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "unpacker/unpack_engine.h"

namespace {

namespace fs = std::filesystem;
using test_support::OvxFileBytes;
using test_support::ReadFileBytes;
using test_support::RecordPageOf;
using test_support::RunProgram;
using test_support::SamePixelsAs;
using test_support::TempMachine;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string result;
  for (int byte : bytes) result += static_cast<char>(byte);
  return result;
}

// A 12-byte directory entry: tag, type, count 1, value.
std::string Entry(int tag, int type, uint32_t value) {
  std::string entry = Bytes({tag & 0xFF, tag >> 8, type, 0, 1, 0, 0, 0});
  for (int i = 0; i < 4; ++i) entry += static_cast<char>((value >> (8 * i)) & 0xFF);
  return entry;
}

// 8 bytes of file header, an entry count of 2, nine entries of 12 and a closing offset of 4 make
// the 122 that StripOffsets (273) names.
std::string ExpectedHeader(uint32_t width, uint32_t rows, uint32_t strip_bytes) {
  return Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 9, 0}) + Entry(255, 3, 1) + Entry(256, 3, width) +
         Entry(257, 3, rows) + Entry(258, 3, 1) + Entry(259, 3, 32773) + Entry(262, 3, 0) +
         Entry(273, 4, 122) + Entry(278, 4, rows) + Entry(279, 4, strip_bytes) + Bytes({0, 0, 0, 0});
}

class TiffPageTest : public ::testing::Test {
 protected:
  TiffPageTest() { InitUnpackState(state_, nullptr, nullptr); }
  ~TiffPageTest() override { DoneUnpackState(state_); }

  const char* WriteOvx(const std::vector<test_support::OvxTestPage>& pages, const char* name = "C:\\IN.OVX") {
    test_support::WriteFileBytes(machine_.Host(name), OvxFileBytes(pages));
    return name;
  }
  int32_t Unpack(const char* in, const char* out, int32_t page = 1) {
    return UnpackPageToTiffFile(state_, in, out, page);
  }

  TempMachine machine_;
  UnpackState* state_ = nullptr;
};

TEST(TiffOutputName, KeepsAnExtensionAndOtherwiseMakesOneOfTif) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"C:\\FAX\\A.OVX", "C:\\OUT\\P1.tif", "C:\\OUT\\P1.tif"},
      {"C:\\FAX\\A.OVX", "C:\\OUT\\P1", "C:\\OUT\\P1.TIF"},
      {"C:\\FAX\\A.OVX", "C:\\OUT.D\\P1", "C:\\OUT.D\\P1.TIF"},
      {"C:\\FAX\\A.OVX", "P.", "P..TIF"},
      {"C:\\FAX\\A.OVX", "", "C:\\FAX\\A.TIF"},
      {"C:\\FAX.D\\A", "", "C:\\FAX.D\\A.TIF"},
      {"A.B.OVX", "", "A.B.TIF"},
  };
  for (const auto& [in, out, name] : cases) EXPECT_EQ(TiffOutputName(in, out), name) << in << " " << out;
}

TEST_F(TiffPageTest, WritesTheHeaderAndOnePackedRowAfterTheOther) {
  printing::PbmImage page = test_support::BlankImage(1728, 4);
  for (int x = 100; x <= 109; ++x) page.SetBlack(x, 1, true);
  for (int x = 0; x < 1728; ++x) page.SetBlack(x, 2, true);
  ASSERT_EQ(Unpack(WriteOvx({RecordPageOf(page, pfFine)}), "C:\\OUT.TIF"), 0);
  std::string strip = Bytes({0x81, 0, 0xA9, 0}) + Bytes({0xF5, 0, 0x01, 0x0F, 0xFC, 0x81, 0, 0xB7, 0}) +
                      Bytes({0x81, 0xFF, 0xA9, 0xFF}) + Bytes({0x81, 0, 0xA9, 0});
  fs::path file = machine_.Host("C:\\OUT.TIF");
  EXPECT_EQ(ReadFileBytes(file), ExpectedHeader(1728, 4, 21) + strip);
  EXPECT_EQ(state_->store.memoryBlock, 0u);

  test_support::ProgramResult run = RunProgram({"/usr/bin/tiffinfo", "-D", file.string()});
  std::string info = run.out + run.err;
  EXPECT_EQ(run.status, 0) << info;
  EXPECT_NE(info.find("Image Width: 1728 Image Length: 4"), std::string::npos) << info;
  EXPECT_NE(info.find("Compression Scheme: PackBits"), std::string::npos) << info;
  EXPECT_NE(info.find("Photometric Interpretation: min-is-white"), std::string::npos) << info;
  std::string description;
  EXPECT_TRUE(SamePixelsAs(test_support::ReadWithPillow(file, &description), page));
  EXPECT_EQ(description, "TIFF packbits");
}

TEST_F(TiffPageTest, AWhitePageIsOneWordWide) {
  // A standard-resolution page: every line twice.
  fs::create_directories(machine_.Host("C:\\FAXES"));
  const char* in = WriteOvx({RecordPageOf(test_support::BlankImage(1728, 1100), 0)}, "C:\\FAXES\\WHITE.OVX");
  // Longer than the 4522 bytes of the new TIFF, so leftovers of the old file would show at its
  // end.
  std::string old_file(100000, 'x');
  test_support::WriteFileBytes(machine_.Host("C:\\FAXES\\WHITE.TIF"), old_file);
  ASSERT_EQ(Unpack(in, ""), 0);
  std::string tiff = ReadFileBytes(machine_.Host("C:\\FAXES\\WHITE.TIF"));
  std::string strip;
  // One run of two white bytes a row: 257 - 0xFF = 2.
  for (int i = 0; i < 2200; ++i) strip += Bytes({0xFF, 0x00});
  EXPECT_EQ(tiff, ExpectedHeader(16, 2200, 4400) + strip);
  EXPECT_TRUE(SamePixelsAs(test_support::ReadWithPillow(machine_.Host("C:\\FAXES\\WHITE.TIF")),
                           test_support::BlankImage(16, 2200)));
}

// A TIFF's length is 16 bits, and the page store is bounded: a longer page is refused whole.
TEST_F(TiffPageTest, APageOfMoreThan65535RowsIsRefusedAndWritesNothing) {
  printing::PbmImage page = test_support::BlankImage(1728, 65536);
  page.SetBlack(0, 65535, true);
  EXPECT_EQ(Unpack(WriteOvx({RecordPageOf(page, pfFine)}), "C:\\TALL.TIF"), ecFaxPageTooLarge);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\TALL.TIF")));
  page.height = 65535;
  page.bits.resize(page.bits.size() - page.RowBytes());
  ASSERT_EQ(Unpack(WriteOvx({RecordPageOf(page, pfFine)}), "C:\\TALL.TIF"), 0);
  test_support::ProgramResult run = RunProgram({"/usr/bin/tiffinfo", machine_.Host("C:\\TALL.TIF").string()});
  EXPECT_NE(run.out.find("Image Width: 16 Image Length: 65535"), std::string::npos) << run.out << run.err;
}

TEST_F(TiffPageTest, WritesNothingWhenThePageCannotBeWritten) {
  const char* in = WriteOvx({RecordPageOf(test_support::BlankImage(1728, 3), pfFine)});
  const char* empty = WriteOvx({RecordPageOf(test_support::BlankImage(1728, 0), pfFine)}, "C:\\EMPTY.OVX");
  struct Case {
    const char* name;
    const char* in;
    const char* out;
    int32_t page;
    int32_t code;
  } cases[] = {
      {"no such folder", in, "C:\\NOWHERE\\OUT.TIF", 1, ecPathNotFound},
      {"no such page", in, "C:\\OUT.TIF", 2, ecFaxBadFormat},
      {"a page without lines", empty, "C:\\OUT.TIF", 1, ecCantMakeBitmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, so that memoryBlock tells nothing about the case before.
    DoneUnpackState(state_);
    InitUnpackState(state_, nullptr, nullptr);
    EXPECT_EQ(Unpack(c.in, c.out, c.page), c.code);
    EXPECT_FALSE(fs::exists(machine_.Host(c.out)));
    EXPECT_EQ(state_->store.memoryBlock, 0u);
  }
}

TEST_F(TiffPageTest, AFailedWriteLeavesNoFileBehind) {
  printing::PbmImage page = test_support::BlankImage(1728, 5000);
  for (int y = 0; y < page.height; ++y) page.SetBlack(y % 1728, y, true);
  const char* in = WriteOvx({RecordPageOf(page, pfFine)});
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(-Unpack(in, "C:\\OUT.TIF"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), -ecDiskFull);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\OUT.TIF")));
}

}  // namespace
