/*
 * Builds a 16-bit Windows module in memory, front to back, through one growing byte buffer.
 * WriteNeModule first validates the exports and encodes the strings and version record into
 * resource blobs, then writes the DOS stub, a blank header, the tables and finally the code stubs
 * and resource data. Positions that are unknown when a record is written are patched in later, so
 * the header, the segment entry and the resource entries exist first as placeholders. The order of
 * writing fixes the offsets: a table's offset is taken from the buffer size just before it is
 * written. Contents that break a limit throw std::invalid_argument, and no partial result is
 * returned.
 */
#include "platform/win/modules/ne_module_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/win/modules/internal/ne_format.h"

namespace {

// Segments and resources start on 16-byte boundaries.
constexpr WORD kAlignShift = 4;
constexpr size_t kAlignUnit = size_t{1} << kAlignShift;
constexpr WORD kExpectedWindows = 0x030A;

// The DOS program of the stub: print the message at offset 0Eh and end with code 1.
constexpr uint8_t kDosStubCode[] = {
    0x0E,              // push cs
    0x1F,              // pop ds
    0xBA, 0x0E, 0x00,  // mov dx, 000Eh
    0xB4, 0x09,        // mov ah, 9
    0xCD, 0x21,        // int 21h
    0xB8, 0x01, 0x4C,  // mov ax, 4C01h
    0xCD, 0x21,        // int 21h
};
// The code above is 14 bytes long, so this text lands at 0Eh, the offset loaded into dx; a change
// in the length of the code has to change that operand too. DOS function 9 prints up to the dollar
// sign, so the terminating NUL is left out of the image.
constexpr char kDosStubMessage[] = "This program requires Microsoft Windows.\r\n$";

// Each export's stub returns 0 in DX:AX; the platform runs the driver's own code instead.
constexpr uint8_t kEntryStub[] = {0x31, 0xC0, 0x99, 0xCB};  // xor ax,ax; cwd; retf

constexpr WORD kResourceFlags = NE_RSCFLAGS_MOVEABLE | NE_RSCFLAGS_PURE | NE_RSCFLAGS_DISCARDABLE;
constexpr WORD kVersionResourceId = kNeNumberedId | 1;

[[noreturn]] void Invalid(const std::string& why) { throw std::invalid_argument(why); }

// The one gate for 16-bit fields: 65535 passes, 65536 throws with `what` naming the part that grew
// too large.
WORD Checked16(size_t value, const std::string& what) {
  if (value > 0xFFFF) Invalid(what + " does not fit the module format");
  return static_cast<WORD>(value);
}

// An append-only buffer with patching of bytes already written. Words and records are copied as
// they lie in memory, so this relies on a little-endian machine and on record structs laid out
// exactly as in the file.
class ByteWriter {
 public:
  size_t Size() const { return bytes_.size(); }
  void Byte(BYTE value) { bytes_.push_back(value); }
  void Word(WORD value) { Bytes(&value, sizeof value); }
  void Bytes(const void* data, size_t n) {
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + n);
  }
  template <typename Record>
  void Put(const Record& record) {
    Bytes(&record, sizeof record);
  }
  // Overwrites in place and does not grow the buffer: offset plus record size must lie within what
  // is already written. The argument's type decides how many bytes change, so a length field must
  // be passed as a WORD and not as an int.
  template <typename Record>
  void Patch(size_t offset, const Record& record) {
    std::memcpy(bytes_.data() + offset, &record, sizeof record);
  }
  // A length byte and the text.
  void Counted(const std::string& text) {
    if (text.size() > 255) Invalid("\"" + text.substr(0, 32) + "...\" is longer than 255 bytes");
    Byte(static_cast<BYTE>(text.size()));
    Bytes(text.data(), text.size());
  }
  // Fills with zeros up to the next multiple, counted from the start of this buffer: 121 bytes
  // padded to 16 become 128, and 128 stay 128.
  void PadTo(size_t multiple) { bytes_.resize((bytes_.size() + multiple - 1) / multiple * multiple); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Converts bytes to 16-byte units, rounding up: 17 bytes give (17 + 15) >> 4 = 2. As a position it
// must be taken after PadTo, or the rounding would point past the real start.
WORD Units(size_t bytes, const std::string& what) {
  return Checked16((bytes + kAlignUnit - 1) >> kAlignShift, what);
}

void WriteDosStub(ByteWriter& out) {
  // 64 header bytes, 14 of code and 43 of text make 121, hence one 512-byte page with 121 bytes
  // used in it.
  const size_t image = sizeof(IMAGE_DOS_HEADER) + sizeof kDosStubCode + sizeof kDosStubMessage - 1;
  IMAGE_DOS_HEADER dos{};
  dos.e_magic = IMAGE_DOS_SIGNATURE;
  dos.e_cblp = static_cast<WORD>(image % 512);
  dos.e_cp = static_cast<WORD>((image + 511) / 512);
  dos.e_cparhdr = sizeof(IMAGE_DOS_HEADER) / 16;
  dos.e_minalloc = 0x10;  // a 256-byte stack after the program
  dos.e_maxalloc = 0xFFFF;
  // The 57 bytes of code and text round up to 64, and the 256 bytes of stack above them end at
  // 0x140.
  dos.e_sp = 0x140;
  dos.e_lfarlc = sizeof(IMAGE_DOS_HEADER);
  // Must agree with the padding at the end of this function: 121 rounds to 128 in both, and the
  // caller takes the buffer size after the padding as the start of the new header.
  dos.e_lfanew = static_cast<LONG>((image + 15) / 16 * 16);
  out.Put(dos);
  out.Bytes(kDosStubCode, sizeof kDosStubCode);
  out.Bytes(kDosStubMessage, sizeof kDosStubMessage - 1);
  out.PadTo(16);
}

// Counted names with their ordinals; an empty name (a module without description) ends it.
void WriteNames(ByteWriter& out, const std::vector<NeExport>& names) {
  // A zero length byte ends such a table, so an empty name in the middle would hide those after
  // it. The callers rule that out by checking the module name and the export names beforehand.
  for (const NeExport& name : names) {
    if (name.name.empty()) break;
    out.Counted(name.name);
    out.Word(name.ordinal);
  }
  out.Byte(0);
}

// Works on a copy, because the resident name table later lists the exports in the caller's order.
// Sorting puts equal ordinals side by side, so comparing neighbours finds every duplicate.
std::vector<NeExport> SortedByOrdinal(std::vector<NeExport> exports) {
  std::sort(exports.begin(), exports.end(),
            [](const NeExport& a, const NeExport& b) { return a.ordinal < b.ordinal; });
  for (size_t i = 0; i < exports.size(); ++i) {
    if (exports[i].name.empty()) Invalid("an export has no name");
    if (exports[i].ordinal == 0) Invalid("export " + exports[i].name + " has ordinal 0");
    if (i > 0 && exports[i].ordinal == exports[i - 1].ordinal) {
      Invalid("ordinal " + std::to_string(exports[i].ordinal) + " is exported twice");
    }
  }
  return exports;
}

// Bundles of fixed entries in segment 1, the stub of the n-th export at n * 4; gaps between
// ordinals become bundles of unused entries.
void WriteEntryTable(ByteWriter& out, const std::vector<NeExport>& sorted) {
  // The ordinal that the next entry written will have; entries carry no ordinal of their own, a
  // reader counts them. Ordinals must be ascending, unique and above 0, or the unsigned gap below
  // would wrap around.
  unsigned next = 1;
  for (size_t first = 0; first < sorted.size();) {
    // A bundle's count is one byte, so a long gap is split: from 310 to 600 there are 290 unused
    // ordinals, written as 255 and 35. An unused bundle has no entries after its two bytes.
    for (unsigned gap = sorted[first].ordinal - next; gap > 0;) {
      const BYTE count = static_cast<BYTE>(std::min(gap, 255u));
      out.Byte(count);
      out.Byte(kEntryBundleUnused);
      gap -= count;
    }
    size_t last = first;
    // A run stops at 255 entries for the same reason; the rest starts a new bundle with a gap of
    // 0. The ordinal sum is computed as int, so 65535 + 1 does not wrap to 0.
    while (last + 1 < sorted.size() && last + 1 - first < 255 &&
           sorted[last + 1].ordinal == sorted[last].ordinal + 1) {
      ++last;
    }
    out.Byte(static_cast<BYTE>(last - first + 1));
    out.Byte(1);
    for (size_t i = first; i <= last; ++i) {
      out.Byte(kEntryExported);
      // The cast cannot let a cut-off offset out: with 16384 exports or more, the checked size of
      // the code segment (4 bytes per export) makes WriteNeModule throw.
      out.Word(static_cast<WORD>(i * sizeof kEntryStub));
    }
    next = sorted[last].ordinal + 1u;
    first = last + 1;
  }
  out.Byte(0);
}

// A resource before it has a place in the file. Its index in the list also links it to its entry
// in the resource table, so the list must not be reordered once that table is written.
struct ResourceData {
  WORD type;
  WORD id;
  std::vector<uint8_t> data;
};

// One resource per block of 16 string ids, each block all 16 counted texts.
std::vector<ResourceData> StringTableResources(const std::vector<NeString>& strings) {
  std::map<WORD, std::array<std::string, kStringsPerBlock>> blocks;
  for (const NeString& string : strings) {
    // An empty text is what an unused slot holds anyway, and skipping it avoids creating a block
    // of nothing but empty texts.
    if (string.text.empty()) continue;
    std::string& slot = blocks[StringBlockId(string.id)][string.id % kStringsPerBlock];
    if (!slot.empty()) Invalid("string " + std::to_string(string.id) + " is given twice");
    slot = string.text;
  }
  std::vector<ResourceData> resources;
  // The map yields the blocks in ascending id order, and unfilled slots are written as a lone zero
  // length byte, so a text's place in the block gives its id.
  for (const auto& [block_id, texts] : blocks) {
    ByteWriter block;
    for (const std::string& text : texts) block.Counted(text);
    resources.push_back({kNeStringTable, block_id, block.Take()});
  }
  return resources;
}

// Writes the resource table with unset positions; the offsets of its name entries.
std::vector<size_t> WriteResourceTable(ByteWriter& out, const std::vector<ResourceData>& resources) {
  // Positions in the buffer, in the order of `resources`, so that entry i can be patched once the
  // data of resource i is placed.
  std::vector<size_t> entries;
  out.Word(kAlignShift);
  for (size_t first = 0; first < resources.size();) {
    // Groups neighbours of equal type under one type record. Resources of one type must therefore
    // be adjacent, which holds because the strings come first and the version record is appended
    // after them.
    size_t end = first;
    while (end < resources.size() && resources[end].type == resources[first].type) ++end;
    out.Put(NE_TYPEINFO{resources[first].type, static_cast<WORD>(end - first), 0});
    for (size_t i = first; i < end; ++i) {
      entries.push_back(out.Size());
      out.Put(NE_NAMEINFO{0, 0, kResourceFlags, resources[i].id, 0, 0});
    }
    first = end;
  }
  out.Word(0);
  out.Byte(0);  // no resource names
  return entries;
}

// Version blocks: the length is patched in when the block's children are written.
size_t BeginBlock(ByteWriter& out, const std::string& key, const void* value, size_t value_size) {
  // Alignment counts from the start of the record, which works because a version record is encoded
  // in a buffer of its own. The padding comes before a block, so it belongs to the enclosing
  // block's length and not to that of the block before it.
  out.PadTo(4);
  const size_t start = out.Size();
  out.Word(0);
  out.Word(Checked16(value_size, "the value of " + key));
  out.Bytes(key.c_str(), key.size() + 1);
  out.PadTo(4);
  out.Bytes(value, value_size);
  return start;
}

void EndBlock(ByteWriter& out, size_t start) {
  // Ends at the last byte written, without padding. The string "Comments" with an empty value
  // takes 4 bytes of lengths, 9 of key, 3 of padding and 1 of value: length 17, and the next block
  // starts at 20. Children must be closed before their parent.
  out.Patch(start, Checked16(out.Size() - start, "the version record"));
}

}  // namespace

std::vector<uint8_t> EncodeVersionRecord(const win::VersionRecord& version) {
  ByteWriter out;
  const size_t root = BeginBlock(out, win::kVersionInfoKey, &version.fixed, sizeof version.fixed);
  if (!version.stringTables.empty()) {
    const size_t file_info = BeginBlock(out, win::kStringFileInfoKey, nullptr, 0);
    for (const win::VersionStringTable& table : version.stringTables) {
      const size_t table_block = BeginBlock(out, table.key, nullptr, 0);
      for (const win::VersionString& string : table.strings) {
        // The value's size includes its NUL, so an empty string still has a value of 1 byte.
        EndBlock(out, BeginBlock(out, string.key, string.value.c_str(), string.value.size() + 1));
      }
      EndBlock(out, table_block);
    }
    EndBlock(out, file_info);
  }
  if (!version.translations.empty()) {
    const size_t var_info = BeginBlock(out, win::kVarFileInfoKey, nullptr, 0);
    std::vector<WORD> words;
    for (const win::VersionTranslation& translation : version.translations) {
      words.push_back(translation.language);
      words.push_back(translation.codePage);
    }
    EndBlock(out, BeginBlock(out, win::kTranslationKey, words.data(), words.size() * sizeof(WORD)));
    EndBlock(out, var_info);
  }
  EndBlock(out, root);
  return out.Take();
}

std::vector<uint8_t> WriteNeModule(const NeModuleContents& contents) {
  if (contents.moduleName.empty()) Invalid("the module name is empty");
  const std::vector<NeExport> sorted = SortedByOrdinal(contents.exports);
  std::vector<ResourceData> resources = StringTableResources(contents.strings);
  if (contents.version) {
    resources.push_back({kNeVersionInfo, kVersionResourceId, EncodeVersionRecord(*contents.version)});
  }

  ByteWriter out;
  WriteDosStub(out);
  // Offsets in the header count from here, except the one of the non-resident names, which counts
  // from the start of the file.
  const size_t ne = out.Size();
  IMAGE_OS2_HEADER header{};
  out.Put(header);
  auto here = [&](const char* table) { return Checked16(out.Size() - ne, table); };

  header.ne_segtab = here("the segment table");
  const size_t segment_entry = out.Size();
  // Without exports there is no segment entry, and the resource table offset equals this one;
  // likewise, without resources the offsets of the resource and resident name tables coincide.
  if (!sorted.empty()) out.Put(NE_SEGMENT{});
  header.ne_rsrctab = here("the resource table");
  std::vector<size_t> resource_entries;
  if (!resources.empty()) resource_entries = WriteResourceTable(out, resources);

  header.ne_restab = here("the resident name table");
  // The module name goes first with ordinal 0, which SortedByOrdinal refuses for exports, so the
  // two cannot be confused.
  std::vector<NeExport> resident{{contents.moduleName, 0}};
  resident.insert(resident.end(), contents.exports.begin(), contents.exports.end());
  WriteNames(out, resident);

  header.ne_modtab = here("the module reference table");
  // Runs ahead of the names themselves, which are written after this table, and both loops must
  // use the same order. For KERNEL and UNIDRV the offsets are 1 and 1 + 1 + 6 = 8.
  WORD imported_offset = 1;  // offset 0 of the imported names is an empty name
  for (const std::string& module : contents.importedModules) {
    out.Word(imported_offset);
    imported_offset = Checked16(imported_offset + 1 + module.size(), "the imported names");
  }
  header.ne_imptab = here("the imported names table");
  out.Byte(0);
  for (const std::string& module : contents.importedModules) out.Counted(module);

  header.ne_enttab = here("the entry table");
  WriteEntryTable(out, sorted);
  header.ne_cbenttab = Checked16(out.Size() - ne - header.ne_enttab, "the entry table");

  header.ne_nrestab = static_cast<DWORD>(out.Size());
  WriteNames(out, {{contents.description, 0}});
  header.ne_cbnrestab = Checked16(out.Size() - header.ne_nrestab, "the non-resident name table");

  if (!sorted.empty()) {
    out.PadTo(kAlignUnit);
    const size_t code_bytes = sorted.size() * sizeof kEntryStub;
    const NE_SEGMENT segment{Units(out.Size(), "the code segment"), Checked16(code_bytes, "the code segment"),
                             NE_SEGFLAGS_PRELOAD, static_cast<WORD>(code_bytes)};
    // Replaces the blank entry now that the aligned position of the code is known.
    out.Patch(segment_entry, segment);
    for (size_t i = 0; i < sorted.size(); ++i) out.Bytes(kEntryStub, sizeof kEntryStub);
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    out.PadTo(kAlignUnit);
    const WORD position = Units(out.Size(), "a resource");
    out.Bytes(resources[i].data.data(), resources[i].data.size());
    // Pads behind the data as well, because the entry states the length in whole 16-byte units; a
    // reader taking that length must find the bytes there, even for the last resource.
    out.PadTo(kAlignUnit);
    out.Patch(resource_entries[i], NE_NAMEINFO{position, Units(resources[i].data.size(), "a resource"),
                                               kResourceFlags, resources[i].id, 0, 0});
  }

  header.ne_magic = IMAGE_OS2_SIGNATURE;
  header.ne_ver = 5;
  header.ne_rev = 1;
  header.ne_flags = NE_FFLAGS_LIBMODULE;
  header.ne_cseg = sorted.empty() ? 0 : 1;
  header.ne_cmod = Checked16(contents.importedModules.size(), "the module references");
  header.ne_align = kAlignShift;
  header.ne_exetyp = NE_OSFLAGS_WINDOWS;
  header.ne_expver = kExpectedWindows;
  // Comes last, when the offsets and counts have been collected in the local copy; until then the
  // file holds a zeroed header.
  out.Patch(ne, header);
  return out.Take();
}

std::vector<uint8_t> WriteVersionOnlyModule(const std::string& module_name,
                                            const win::VersionRecord& version) {
  NeModuleContents contents;
  contents.moduleName = module_name;
  contents.version = version;
  return WriteNeModule(contents);
}
