#include "platform/win/modules/version_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A version block laid out by hand: version 1.2.3.4, product 5.6.0.0, one string table
// "040904E4" with FileVersion "1.2" and ProductVersion "5.6", translation 0x0409 1252. Every block ends
// unpadded.
std::vector<uint8_t> GoldenBlock() {
  return {// offset 0: the root, 188 bytes, a 52-byte value after its key
          188, 0, 52, 0, 'V', 'S', '_', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '_', 'I', 'N', 'F', 'O', 0,
          // offset 20: signature, structure version, file 1.2.3.4, product 5.6.0.0, flags mask 3F,
          // flags, OS 16-bit Windows, type DLL, subtype, date
          0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0, 2, 0, 1, 0, 4, 0, 3, 0, 6, 0, 5, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0,
          0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          // offset 72: StringFileInfo, 80 bytes, key padded to 20
          80, 0, 0, 0, 'S', 't', 'r', 'i', 'n', 'g', 'F', 'i', 'l', 'e', 'I', 'n', 'f', 'o', 0, 0,
          // offset 92: the table, 60 bytes, key padded to 16
          60, 0, 0, 0, '0', '4', '0', '9', '0', '4', 'E', '4', 0, 0, 0, 0,
          // offset 108: FileVersion = "1.2"
          20, 0, 4, 0, 'F', 'i', 'l', 'e', 'V', 'e', 'r', 's', 'i', 'o', 'n', 0, '1', '.', '2', 0,
          // offset 128: ProductVersion = "5.6", its key padded to 20
          24, 0, 4, 0, 'P', 'r', 'o', 'd', 'u', 'c', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n', 0, 0, '5', '.',
          '6', 0,
          // offset 152: VarFileInfo, 36 bytes
          36, 0, 0, 0, 'V', 'a', 'r', 'F', 'i', 'l', 'e', 'I', 'n', 'f', 'o', 0,
          // offset 168: Translation 0x0409, 0x04E4
          20, 0, 4, 0, 'T', 'r', 'a', 'n', 's', 'l', 'a', 't', 'i', 'o', 'n', 0, 0x09, 0x04, 0xE4, 0x04};
}

TEST(VersionRecord, ParsesTheSixteenBitLayout) {
  const std::vector<uint8_t> block = GoldenBlock();
  ASSERT_EQ(block.size(), 188u);
  std::optional<win::VersionRecord> record = win::ParseVersionRecord(block);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->FileVersion(), (win::VersionNumber{1, 2, 3, 4}));
  EXPECT_EQ(record->ProductVersion(), (win::VersionNumber{5, 6, 0, 0}));
  EXPECT_EQ(record->fixed.dwFileType, VFT_DLL);
  EXPECT_EQ(record->stringTables, (std::vector<win::VersionStringTable>{
                                      {"040904E4", {{"FileVersion", "1.2"}, {"ProductVersion", "5.6"}}}}));
  EXPECT_EQ(record->String("FileVersion"), "1.2");
  EXPECT_EQ(record->String("ProductVersion"), "5.6");
  EXPECT_EQ(record->String("Comments"), std::nullopt);
  EXPECT_EQ(record->translations, (std::vector<win::VersionTranslation>{{0x0409, 1252}}));
}

TEST(VersionRecord, MakeVersionRecordFillsTheFixedInformation) {
  win::VersionRecord record = win::MakeVersionRecord({4, 0, 0, 950}, {4, 10, 0, 0}, {});
  EXPECT_EQ(record.fixed.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(record.fixed.dwFileVersionMS, 0x00040000u);
  EXPECT_EQ(record.fixed.dwFileVersionLS, 950u);
  EXPECT_EQ(record.fixed.dwProductVersionMS, 0x0004000Au);
  EXPECT_EQ(record.stringTables.at(0).key, "040904E4");
  EXPECT_EQ(record.translations, (std::vector<win::VersionTranslation>{{0x0409, 1252}}));
}

TEST(VersionRecord, RejectsMalformedBlocks) {
  struct Case {
    const char* what;
    size_t offset;  // byte to change, or the size to cut to when `cut`
    uint8_t value;
    bool cut;
  };
  const Case cases[] = {
      {"root longer than the data", 0, 200, false},
      {"data cut inside the fixed information", 40, 0, true},
      {"other root key", 4, 'X', false},
      {"no fixed-information signature", 20, 0, false},
      {"fixed information too short", 2, 40, false},
      {"child shorter than its header", 72, 2, false},
      {"string key without its zero", 108, 12, false},
      {"string value beyond its block", 110, 9, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = GoldenBlock();
    if (c.cut) {
      block.resize(c.offset);
    } else {
      block[c.offset] = c.value;
    }
    EXPECT_FALSE(win::ParseVersionRecord(block)) << c.what;
  }
}

}  // namespace
