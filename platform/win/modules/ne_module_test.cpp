/*
 * Tests NeModule on one small module built in memory. TinyModule places the headers and tables at
 * the offsets below; the tests then read them back at two alignment shifts, spoil one spot at a
 * time to check the reason given, and read the module as a file through its Windows path. Offsets,
 * header sizes and byte lists describe a single layout, so a table that grows may need the ones
 * after it moved.
 */
#include "platform/win/modules/ne_module.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/files/machine.h"

namespace {

namespace fs = std::filesystem;

// The argument's type decides how many bytes are written, hence WORD{0} for a two-byte end mark.
// The caller keeps the record inside `bytes`.
template <typename Record>
void PutAt(std::vector<uint8_t>& bytes, size_t offset, const Record& record) {
  std::memcpy(bytes.data() + offset, &record, sizeof record);
}

void PutBytes(std::vector<uint8_t>& bytes, size_t offset, std::initializer_list<uint8_t> data) {
  std::copy(data.begin(), data.end(), bytes.begin() + offset);
}

// Offsets of the hand-made module below.
constexpr size_t kNe = 0x40;
constexpr size_t kResourceTable = 0x80;  // shift, one type with one resource, end
// The resource table takes 2 + 8 + 12 + 2 bytes from 0x80, up to 0x98. The zero byte there ends
// the empty list of resource names, and the resident names follow it.
constexpr size_t kResidentNames = 0x99;
constexpr size_t kEntryTable = 0xAA;
constexpr size_t kNonResident = 0xBA;
// Has to be a multiple of 16: stored with shift 4, any lower bits would be lost and the reader
// would look in another place.
constexpr size_t kStringData = 0x100;  // 16 counted texts: index 1 is "Hi"

// A small library module laid out by hand: module "TINY", description "tiny module", export
// ENTRY at ordinal 1 (segment 1, offset 0x10) and ordinal 3 (offset 0x20), and one string-table
// block with string 1 = "Hi", its position given with the alignment shift `shift`.
std::vector<uint8_t> TinyModule(WORD shift) {
  // Zero-filled, and ending just where the 0x20 bytes of string data end, so cutting bytes off the
  // end hits that resource first.
  std::vector<uint8_t> bytes(0x120);
  IMAGE_DOS_HEADER dos{};
  dos.e_magic = IMAGE_DOS_SIGNATURE;
  dos.e_lfarlc = 0x40;
  dos.e_lfanew = kNe;
  PutAt(bytes, 0, dos);
  IMAGE_OS2_HEADER ne{};
  ne.ne_magic = IMAGE_OS2_SIGNATURE;
  ne.ne_rsrctab = kResourceTable - kNe;
  ne.ne_restab = kResidentNames - kNe;
  ne.ne_enttab = kEntryTable - kNe;
  ne.ne_cbenttab = 16;
  ne.ne_nrestab = kNonResident;
  ne.ne_cbnrestab = 15;
  PutAt(bytes, kNe, ne);
  PutAt(bytes, kResourceTable, shift);
  PutAt(bytes, kResourceTable + 2, NE_TYPEINFO{kNeStringTable, 1, 0});
  // With shift 4 the position 0x100 is stored as 0x10 and the size 0x20 as 2; with shift 0 both
  // are stored as they are.
  PutAt(bytes, kResourceTable + 10,
        NE_NAMEINFO{static_cast<WORD>(kStringData >> shift), static_cast<WORD>(0x20 >> shift), 0x30, 0x8001,
                    0, 0});
  PutAt(bytes, kResourceTable + 22, WORD{0});  // end of the types; no resource names
  PutBytes(bytes, kResidentNames, {4, 'T', 'I', 'N', 'Y', 0, 0, 5, 'E', 'N', 'T', 'R', 'Y', 1, 0, 0});
  // ordinal 1 fixed in segment 1, ordinal 2 unused, ordinal 3 movable in segment 1
  PutBytes(bytes, kEntryTable, {1, 1, 1, 0x10, 0, 1, 0, 1, 0xFF, 1, 0xCD, 0x3F, 1, 0x20, 0, 0});
  PutBytes(bytes, kNonResident, {11, 't', 'i', 'n', 'y', ' ', 'm', 'o', 'd', 'u', 'l', 'e', 0, 0, 0});
  PutBytes(bytes, kStringData, {0, 2, 'H', 'i'});
  return bytes;
}

TEST(NeModule, ReadsNamesEntriesAndStringsAtEitherAlignment) {
  for (WORD shift : {0, 4}) {
    std::string error;
    std::optional<win::NeModule> module = win::NeModule::Parse(TinyModule(shift), &error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->ModuleName(), "TINY");
    EXPECT_EQ(module->Description(), "tiny module");
    // Ordinal 3 has an entry but no name, so it must not show up among the exported names.
    EXPECT_EQ(module->ExportedNames(), (std::vector<win::NeName>{{"ENTRY", 1}}));
    ASSERT_TRUE(module->Entry(1));
    EXPECT_EQ(module->Entry(1)->segment, 1);
    EXPECT_EQ(module->Entry(1)->offset, 0x10);
    EXPECT_FALSE(module->Entry(2));
    ASSERT_TRUE(module->Entry(3));
    EXPECT_EQ(module->Entry(3)->offset, 0x20);
    ASSERT_EQ(module->Resources().size(), 1u);
    EXPECT_EQ(module->Resources()[0].offset, kStringData) << "shift " << shift;
    EXPECT_EQ(module->Resources()[0].length, 0x20u);
    EXPECT_EQ(module->String(1), "Hi");
    EXPECT_EQ(module->String(0), std::nullopt);   // empty text
    // The zero bytes that fill the block read as texts of length 0, and string 2 meets one of
    // them.
    EXPECT_EQ(module->String(2), std::nullopt);   // past the texts present
    // 17 / 16 + 1 is block 2, while the module has block 1 alone.
    EXPECT_EQ(module->String(17), std::nullopt);  // no such block
    EXPECT_FALSE(module->FindResource(kNeVersionInfo, 0x8001));
    EXPECT_FALSE(module->Version());
  }
}

TEST(NeModule, NamesWhyAFileIsNoModule) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*spoil)(std::vector<uint8_t>&);
    const char* error;
  };
  // The first failure is the one reported, in the order headers, names, entries, resources, so a
  // case must leave everything parsed before its spot intact. Setting byte 0x3D makes e_lfanew
  // 0x1040 in a file of 0x120 bytes; 0x7F in the count's high byte claims 0x7F01 resources; an
  // entry table of 4 bytes cannot hold the first bundle, which needs 2 + 3.
  const Case cases[] = {
      {"shorter than the old header", [](auto& b) { b.resize(0x3E); }, "not a module file: too short"},
      {"no MZ", [](auto& b) { b[0] = 'X'; }, "not a module file: no MZ signature"},
      {"relocations below 0x40", [](auto& b) { b[0x18] = 0x3F; }, "no new-format header"},
      {"new header beyond the file", [](auto& b) { b[0x3D] = 0x10; }, "no NE header"},
      {"a PE header", [](auto& b) { b[kNe] = 'P'; }, "no NE header"},
      {"cut in the NE header", [](auto& b) { b.resize(kNe + 0x30); }, "truncated in the NE header"},
      {"more resources than the file holds", [](auto& b) { b[kResourceTable + 5] = 0x7F; },
       "truncated in the resource table"},
      {"cut in the resource data", [](auto& b) { b.resize(kStringData + 0x10); },
       "truncated in the resource data"},
      {"resource shift too large", [](auto& b) { b[kResourceTable] = 17; },
       "resource alignment shift 17 out of range"},
      {"entry bundle past its table", [](auto& b) { b[kNe + 6] = 4; }, "truncated in the entry table"},
      {"no resident names", [](auto& b) { b[kResidentNames] = 0; }, "truncated in the resident name table"},
      {"non-resident names without their end", [](auto& b) { b[kNonResident] = 0xFF; },
       "truncated in the non-resident name table"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one spoiled byte does not carry over into the next.
    std::vector<uint8_t> bytes = TinyModule(4);
    c.spoil(bytes);
    std::string error;
    EXPECT_FALSE(win::NeModule::Parse(bytes, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(NeModule, ReadsAFileByItsWindowsPath) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("ne_module_test." + std::to_string(getpid()));
  std::string error;
  ASSERT_TRUE(win::CreateMachine(dir, *win::FindWindowsVersion("98"), &error)) << error;
  std::optional<win::Machine> machine = win::Machine::Load(dir, &error);
  ASSERT_TRUE(machine) << error;
  win::SetCurrentMachine(*machine);
  const std::vector<uint8_t> bytes = TinyModule(4);
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // Read opens it.
  std::ofstream(dir / "C" / "WINDOWS" / "SYSTEM" / "TINY.DLL", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  // Lower case on purpose: the file was written as TINY.DLL, so the path has to be matched without
  // regard to case.
  std::optional<win::NeModule> module = win::NeModule::Read("c:\\windows\\system\\tiny.dll", &error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(module->ModuleName(), "TINY");
  EXPECT_FALSE(win::NeModule::Read("C:\\WINDOWS\\SYSTEM\\NONE.DLL", &error));
  EXPECT_EQ(error, "C:\\WINDOWS\\SYSTEM\\NONE.DLL: cannot be read (I/O error 2)");
  fs::remove_all(dir);
}

}  // namespace
