#include "platform/win/modules/ne_module.h"

#include <cstring>

#include "platform/win/files/rtl_file.h"

namespace win {

namespace {

// Reads of the file that are checked against its end.
class ByteView {
 public:
  explicit ByteView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The subtraction runs only once offset is known to be within the file, so it cannot wrap, and
  // offset + n is never formed, so a huge sum cannot overflow back into range.
  bool Has(uint64_t offset, uint64_t n) const {
    return offset <= bytes_.size() && n <= bytes_.size() - offset;
  }
  BYTE Byte(uint64_t offset) const { return bytes_[offset]; }
  WORD Word(uint64_t offset) const { return static_cast<WORD>(bytes_[offset] | bytes_[offset + 1] << 8); }
  template <typename Record>
  Record At(uint64_t offset) const {
    Record record;
    // Copied rather than read through a cast pointer, because a table may start at an odd offset,
    // where a record would be misaligned.
    std::memcpy(&record, bytes_.data() + offset, sizeof record);
    return record;
  }
  std::string Text(uint64_t offset, size_t n) const {
    return std::string(bytes_.begin() + offset, bytes_.begin() + offset + n);
  }

 private:
  std::span<const uint8_t> bytes_;
};

// A name table: counted names each followed by its ordinal, ending with a length of 0.
std::optional<std::vector<NeName>> ReadNames(const ByteView& view, uint64_t offset) {
  std::vector<NeName> names;
  while (view.Has(offset, 1)) {
    const BYTE length = view.Byte(offset);
    if (length == 0) return names;
    // The two extra bytes are the ordinal. {4, 'T', 'I', 'N', 'Y', 0, 0} takes 1 + 4 + 2 = 7
    // bytes, and the next length is read there. Reaching the end of the file without a length of 0
    // gives nothing, while a 0 at once gives an empty list.
    if (!view.Has(offset + 1, length + 2u)) break;
    names.push_back({view.Text(offset + 1, length), view.Word(offset + 1 + length)});
    offset += 1 + length + 2;
  }
  return std::nullopt;
}

// Fills `entries` from the entry table's bundles; false when a bundle runs past the table.
bool ReadEntries(const ByteView& view, uint64_t offset, uint64_t end, std::map<WORD, NeEntry>& entries) {
  // Wider than a WORD, so that counting past 65535 does not wrap and overwrite low ordinals; the
  // entries beyond are stepped over but not stored.
  uint32_t ordinal = 1;
  while (offset < end) {
    // Needs no Has, because ParseTables has checked that the whole table up to `end` lies in the
    // file.
    const BYTE count = view.Byte(offset);
    if (count == 0) return true;
    if (offset + 2 > end) return false;
    const BYTE segment = view.Byte(offset + 1);
    offset += 2;
    if (segment == kEntryBundleUnused) {
      // An unused bundle has no entry bytes, so only the ordinal moves: {2, 0} leaves two ordinals
      // without an entry.
      ordinal += count;
      continue;
    }
    const bool movable = segment == kEntryBundleMovable;
    const size_t entry_bytes = movable ? kMovableEntryBytes : kFixedEntryBytes;
    if (offset + count * entry_bytes > end) return false;
    for (BYTE i = 0; i < count; ++i, ++ordinal, offset += entry_bytes) {
      // A movable entry names its own segment, after the flags and the INT 3Fh; a fixed one takes
      // the bundle's, which for constants is 0xFE.
      NeEntry entry = movable ? NeEntry{view.Byte(offset + 3), view.Word(offset + 4)}
                              : NeEntry{segment, view.Word(offset + 1)};
      if (ordinal <= 0xFFFF) entries[static_cast<WORD>(ordinal)] = entry;
    }
  }
  return true;
}

}  // namespace

std::string WalkNeResources(std::span<const uint8_t> file, uint64_t offset,
                            std::vector<NeResource>& resources) {
  const ByteView view(file);
  if (!view.Has(offset, 2)) return "truncated in the resource table";
  const WORD shift = view.Word(offset);
  offset += 2;
  for (;;) {
    if (!view.Has(offset, 2)) return "truncated in the resource table";
    if (view.Word(offset) == 0) return "";
    if (!view.Has(offset, sizeof(NE_TYPEINFO))) return "truncated in the resource table";
    const NE_TYPEINFO type = view.At<NE_TYPEINFO>(offset);
    offset += sizeof type;
    for (WORD i = 0; i < type.rtResourceCount; ++i, offset += sizeof(NE_NAMEINFO)) {
      if (!view.Has(offset, sizeof(NE_NAMEINFO))) return "truncated in the resource table";
      const NE_NAMEINFO name = view.At<NE_NAMEINFO>(offset);
      // Positions past 4 GB, where no module file reaches, end the walk.
      const uint64_t data = shift < 32 ? uint64_t{name.rnOffset} << shift : UINT64_MAX;
      const uint64_t length = shift < 32 ? uint64_t{name.rnLength} << shift : UINT64_MAX;
      if (data > UINT32_MAX || length > UINT32_MAX) return "truncated in the resource data";
      resources.push_back(
          {type.rtTypeID, name.rnID, static_cast<uint32_t>(data), static_cast<uint32_t>(length)});
    }
  }
}

std::vector<std::string> NeStringTableTexts(std::span<const uint8_t> data) {
  const ByteView view(data);
  std::vector<std::string> texts;
  for (uint64_t offset = 0; texts.size() < kStringsPerBlock && view.Has(offset, 1);) {
    const BYTE length = view.Byte(offset);
    if (!view.Has(offset + 1, length)) break;
    texts.push_back(view.Text(offset + 1, length));
    offset += 1 + length;
  }
  return texts;
}

std::optional<NeModule> NeModule::Parse(std::vector<uint8_t> bytes, std::string* error) {
  NeModule module;
  module.bytes_ = std::move(bytes);
  if (!module.ParseTables(error)) return std::nullopt;
  return module;
}

std::optional<NeModule> NeModule::Read(const std::string& win_name, std::string* error) {
  rtl::File file;
  uint32_t size = 0;
  int io_error = rtl::Open(file, win_name, rtl::FileMode::kRead);
  if (io_error == 0) io_error = rtl::Size(file, &size);
  // After a failed open the size is still 0, so the buffer is empty and the read is skipped.
  std::vector<uint8_t> bytes(size);
  if (io_error == 0) io_error = rtl::Read(file, bytes.data(), size);
  if (io_error != 0) {
    *error = win_name + ": cannot be read (I/O error " + std::to_string(io_error) + ")";
    return std::nullopt;
  }
  // Parse reports into a local text so that the path can be put in front; the caller's `error` is
  // left alone on success.
  std::string reason;
  std::optional<NeModule> module = Parse(std::move(bytes), &reason);
  if (!module) *error = win_name + ": " + reason;
  return module;
}

bool NeModule::ParseTables(std::string* error) {
  const ByteView view(bytes_);
  auto fail = [error](const std::string& reason) {
    *error = reason;
    return false;
  };
  if (!view.Has(0, sizeof(IMAGE_DOS_HEADER))) return fail("not a module file: too short");
  const IMAGE_DOS_HEADER dos = view.At<IMAGE_DOS_HEADER>(0);
  if (dos.e_magic != IMAGE_DOS_SIGNATURE) return fail("not a module file: no MZ signature");
  if (dos.e_lfarlc < kNewHeaderMinimumLfarlc) return fail("no new-format header");
  const uint64_t ne = static_cast<uint32_t>(dos.e_lfanew);
  if (!view.Has(ne, 2) || view.Word(ne) != IMAGE_OS2_SIGNATURE) return fail("no NE header");
  if (!view.Has(ne, sizeof(IMAGE_OS2_HEADER))) return fail("truncated in the NE header");
  const IMAGE_OS2_HEADER header = view.At<IMAGE_OS2_HEADER>(ne);

  std::optional<std::vector<NeName>> resident = ReadNames(view, ne + header.ne_restab);
  if (!resident || resident->empty()) return fail("truncated in the resident name table");
  std::vector<NeName> non_resident;
  if (header.ne_cbnrestab != 0) {
    std::optional<std::vector<NeName>> names = ReadNames(view, header.ne_nrestab);
    if (!names) return fail("truncated in the non-resident name table");
    non_resident = std::move(*names);
  }
  module_name_ = resident->front().name;
  exported_names_.assign(resident->begin() + 1, resident->end());
  if (!non_resident.empty()) {
    description_ = non_resident.front().name;
    exported_names_.insert(exported_names_.end(), non_resident.begin() + 1, non_resident.end());
  }

  const uint64_t entry_table = ne + header.ne_enttab;
  if (!view.Has(entry_table, header.ne_cbenttab) ||
      !ReadEntries(view, entry_table, entry_table + header.ne_cbenttab, entries_)) {
    return fail("truncated in the entry table");
  }

  // A module without resources has an empty resource table where the resident names begin.
  if (header.ne_rsrctab != header.ne_restab) {
    const uint64_t table = ne + header.ne_rsrctab;
    // Beyond 16 the 16-bit positions would lie past 4 GB, where no module file reaches.
    if (view.Has(table, 2) && view.Word(table) > 16) {
      return fail("resource alignment shift " + std::to_string(view.Word(table)) + " out of range");
    }
    const std::string reason = WalkNeResources(bytes_, table, resources_);
    if (!reason.empty()) return fail(reason);
    for (const NeResource& resource : resources_) {
      if (!view.Has(resource.offset, resource.length)) return fail("truncated in the resource data");
    }
  }
  return true;
}

std::optional<NeEntry> NeModule::Entry(WORD ordinal) const {
  auto found = entries_.find(ordinal);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::span<const uint8_t>> NeModule::FindResource(WORD type, WORD id) const {
  for (const NeResource& resource : resources_) {
    if (resource.type == type && resource.id == id) {
      // ReadResources has checked this range against the same bytes, so subspan stays within them.
      return std::span<const uint8_t>(bytes_).subspan(resource.offset, resource.length);
    }
  }
  return std::nullopt;
}

std::optional<std::string> NeModule::String(WORD id) const {
  std::optional<std::span<const uint8_t>> block = FindResource(kNeStringTable, StringBlockId(id));
  if (!block) return std::nullopt;
  const std::vector<std::string> texts = NeStringTableTexts(*block);
  const unsigned index = id % kStringsPerBlock;
  if (index >= texts.size() || texts[index].empty()) return std::nullopt;
  return texts[index];
}

std::optional<VersionRecord> NeModule::Version() const {
  for (const NeResource& resource : resources_) {
    if (resource.type == kNeVersionInfo) {
      // The identifier is not compared, and the first version resource decides the result: a later
      // one is not tried when it fails to parse.
      return ParseVersionRecord(std::span<const uint8_t>(bytes_).subspan(resource.offset, resource.length));
    }
  }
  return std::nullopt;
}

}  // namespace win
