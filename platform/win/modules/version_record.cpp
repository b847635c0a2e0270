/*
 * Turns the bytes of a 16-bit version block into a VersionRecord, and builds such records from
 * given versions and strings. ParseVersionRecord reads the root with ParseBlock, copies its fixed
 * information, then walks the nested blocks through Children, handing them to ParseStringFileInfo
 * or ParseVarFileInfo by key. Offsets count from the start of the whole data, so alignment and
 * bounds mean the same at every depth. One malformed block that is visited makes the whole parse
 * return nothing.
 */
#include "platform/win/modules/version_record.h"

#include <cstring>

namespace win {

namespace {

// Rounds up to a multiple of 4 and leaves multiples alone: 17 becomes 20, 20 stays 20.
constexpr size_t AlignUp4(size_t offset) { return (offset + 3) & ~size_t{3}; }

struct Block {
  std::string key;
  std::span<const uint8_t> value;
  size_t childrenBegin = 0;  // offsets within the whole data
  size_t end = 0;
};

// Low byte first, so 09 04 gives 0x0409. The caller must have checked that offset + 1 is inside
// the data.
WORD WordAt(std::span<const uint8_t> data, size_t offset) {
  return static_cast<WORD>(data[offset] | data[offset + 1] << 8);
}

// The block at `offset`, which must lie wholly before `limit`.
std::optional<Block> ParseBlock(std::span<const uint8_t> data, size_t offset, size_t limit) {
  if (offset + 4 > limit) return std::nullopt;
  const size_t length = WordAt(data, offset);
  const size_t value_length = WordAt(data, offset + 2);
  // A length below 4 could not cover the two words just read. Refusing it also keeps Children
  // moving forward, since a zero length would leave it at the same offset for ever, and keeps the
  // memchr size below from wrapping.
  if (length < 4 || offset + length > limit) return std::nullopt;
  Block block;
  block.end = offset + length;
  const char* key_begin = reinterpret_cast<const char*>(data.data() + offset + 4);
  const void* nul = std::memchr(key_begin, 0, block.end - (offset + 4));
  if (nul == nullptr) return std::nullopt;
  block.key.assign(key_begin, static_cast<const char*>(nul));
  // The padding follows the key's zero byte. For the root at 0 with its 15-character key that is 0
  // + 4 + 15 + 1 = 20, and a 52-byte value then puts the children at 72.
  const size_t value_begin = AlignUp4(offset + 4 + block.key.size() + 1);
  if (value_begin + value_length > block.end) return std::nullopt;
  block.value = data.subspan(value_begin, value_length);
  block.childrenBegin = AlignUp4(value_begin + value_length);
  return block;
}

// The child blocks of a block, in order; nothing when one of them is malformed.
std::optional<std::vector<Block>> Children(std::span<const uint8_t> data, const Block& parent) {
  std::vector<Block> children;
  // childrenBegin may lie past parent.end after rounding; the loop then does not run and the list
  // is empty. Fewer than 4 bytes left at the end are ignored as well.
  for (size_t offset = parent.childrenBegin; offset + 4 <= parent.end;) {
    std::optional<Block> child = ParseBlock(data, offset, parent.end);
    if (!child) return std::nullopt;
    offset = AlignUp4(child->end);
    children.push_back(std::move(*child));
  }
  return children;
}

// The four parts of a version kept as VersionNumber::Ms() and Ls() make them.
VersionNumber VersionOf(DWORD ms, DWORD ls) {
  return {static_cast<WORD>(ms >> 16), static_cast<WORD>(ms), static_cast<WORD>(ls >> 16),
          static_cast<WORD>(ls)};
}

// A text value ends at its first zero byte, if any.
std::string TextOf(std::span<const uint8_t> value) {
  std::string text(value.begin(), value.end());
  // Without a zero byte find returns npos, and substr then keeps the whole text.
  return text.substr(0, text.find('\0'));
}

// Two levels down: the children of the block are tables, and the children of a table are its
// strings. Tables are appended as they are read, so after false the record may be partly filled
// and the caller must drop it.
bool ParseStringFileInfo(std::span<const uint8_t> data, const Block& block, VersionRecord& record) {
  std::optional<std::vector<Block>> tables = Children(data, block);
  if (!tables) return false;
  for (const Block& table_block : *tables) {
    std::optional<std::vector<Block>> strings = Children(data, table_block);
    if (!strings) return false;
    VersionStringTable table{table_block.key, {}};
    for (const Block& string : *strings) table.strings.push_back({string.key, TextOf(string.value)});
    record.stringTables.push_back(std::move(table));
  }
  return true;
}

bool ParseVarFileInfo(std::span<const uint8_t> data, const Block& block, VersionRecord& record) {
  std::optional<std::vector<Block>> vars = Children(data, block);
  if (!vars) return false;
  for (const Block& var : *vars) {
    if (var.key != kTranslationKey) continue;
    // Each translation is two words, language then code page: 09 04 E4 04 gives 0x0409 and 0x04E4,
    // which is 1252. A tail shorter than 4 bytes is skipped.
    for (size_t i = 0; i + 4 <= var.value.size(); i += 4) {
      record.translations.push_back({WordAt(var.value, i), WordAt(var.value, i + 2)});
    }
  }
  return true;
}

}  // namespace

VersionNumber VersionRecord::FileVersion() const {
  return VersionOf(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
}

VersionNumber VersionRecord::ProductVersion() const {
  return VersionOf(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
}

// Keys are compared with case, and the first of two equal keys wins.
std::optional<std::string> VersionRecord::String(const std::string& key) const {
  if (stringTables.empty()) return std::nullopt;
  for (const VersionString& string : stringTables.front().strings) {
    if (string.key == key) return string.value;
  }
  return std::nullopt;
}

VersionRecord MakeVersionRecord(VersionNumber file, VersionNumber product,
                                std::vector<VersionString> strings) {
  VersionRecord record;
  record.fixed.dwSignature = VS_FFI_SIGNATURE;
  record.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  record.fixed.dwFileVersionMS = file.Ms();
  record.fixed.dwFileVersionLS = file.Ls();
  record.fixed.dwProductVersionMS = product.Ms();
  record.fixed.dwProductVersionLS = product.Ls();
  record.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  record.fixed.dwFileOS = VOS_DOS_WINDOWS16;
  record.fixed.dwFileType = VFT_DLL;
  // The table key spells the translation below in hexadecimal: 0409, then 04E4 for 1252. Change
  // the two together.
  record.stringTables.push_back({"040904E4", std::move(strings)});
  record.translations.push_back({0x0409, 1252});
  return record;
}

std::optional<VersionRecord> ParseVersionRecord(std::span<const uint8_t> data) {
  std::optional<Block> root = ParseBlock(data, 0, data.size());
  // The size check has to come before the memcpy, which reads sizeof(VS_FIXEDFILEINFO) bytes
  // whatever the value's length. A longer value is accepted and its extra bytes are ignored.
  if (!root || root->key != kVersionInfoKey || root->value.size() < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  VersionRecord record;
  std::memcpy(&record.fixed, root->value.data(), sizeof record.fixed);
  if (record.fixed.dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  std::optional<std::vector<Block>> children = Children(data, *root);
  if (!children) return std::nullopt;
  // Children with other keys are skipped, though Children has already required them to be well
  // formed.
  for (const Block& child : *children) {
    if (child.key == kStringFileInfoKey && !ParseStringFileInfo(data, child, record)) {
      return std::nullopt;
    }
    if (child.key == kVarFileInfoKey && !ParseVarFileInfo(data, child, record)) {
      return std::nullopt;
    }
  }
  return record;
}

}  // namespace win
