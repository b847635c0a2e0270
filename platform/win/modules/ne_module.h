// A 16-bit Windows module file read for what the platform asks of it: the module name and
// description, the exported names and entries, resources by type and identifier, string tables
// and the version record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"
#include "platform/win/modules/internal/ne_format.h"
#include "platform/win/modules/version_record.h"

namespace win {

struct NeName {
  std::string name;
  WORD ordinal;
  friend bool operator==(const NeName&, const NeName&) = default;
};

struct NeEntry {
  BYTE segment;  // 1-based segment number, or kEntryBundleConstant for a constant
  WORD offset;
};

struct NeResource {
  WORD type;  // as in the table: high bit set for a number
  WORD id;
  uint32_t offset;  // file position and size, in bytes
  uint32_t length;
};

// Walks the resource table at `offset` of a module file as far as it can be read, appending the
// resources in table order; their data positions are not checked against the file. An empty
// text, or the reason the walk stopped.
std::string WalkNeResources(std::span<const uint8_t> file, uint64_t offset,
                            std::vector<NeResource>& resources);

// The texts of a string table resource's data in order, as many of its 16 as the data holds.
std::vector<std::string> NeStringTableTexts(std::span<const uint8_t> data);

class NeModule {
 public:
  // Parses a whole module file; nothing and a one-line reason when it is not one.
  static std::optional<NeModule> Parse(std::vector<uint8_t> bytes, std::string* error);
  // Reads and parses the file of a Windows path; the reason then starts with the path.
  static std::optional<NeModule> Read(const std::string& win_name, std::string* error);

  // The first entry of the resident and of the non-resident name table.
  const std::string& ModuleName() const { return module_name_; }
  const std::string& Description() const { return description_; }
  // The other names of both tables, resident ones first, each in table order.
  const std::vector<NeName>& ExportedNames() const { return exported_names_; }
  std::optional<NeEntry> Entry(WORD ordinal) const;

  // Every resource in table order.
  const std::vector<NeResource>& Resources() const { return resources_; }
  // The data of the first resource of a type and identifier, high bits set for numbers.
  std::optional<std::span<const uint8_t>> FindResource(WORD type, WORD id) const;
  // A text of the string tables; nothing when no table holds a non-empty text of that id.
  std::optional<std::string> String(WORD id) const;
  // The first version resource, parsed; nothing when there is none or it is malformed.
  std::optional<VersionRecord> Version() const;

 private:
  NeModule() = default;
  bool ParseTables(std::string* error);

  std::vector<uint8_t> bytes_;
  std::string module_name_;
  std::string description_;
  std::vector<NeName> exported_names_;
  std::map<WORD, NeEntry> entries_;
  std::vector<NeResource> resources_;
};

}  // namespace win
