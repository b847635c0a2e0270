// Writes 16-bit Windows library module files: a DOS stub, the new header, its tables, a code
// segment of stubs for the exports, string tables and a version record as resources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"
#include "platform/win/modules/version_record.h"

struct NeExport {
  std::string name;
  WORD ordinal;  // 1 or more
};

struct NeString {
  WORD id;
  std::string text;  // at most 255 bytes; empty texts are not stored
};

struct NeModuleContents {
  std::string moduleName;         // first resident name
  std::string description;        // first non-resident name
  std::vector<NeExport> exports;  // resident names and entries of one code segment
  std::vector<std::string> importedModules;
  std::vector<NeString> strings;  // string table resources, by block
  std::optional<win::VersionRecord> version;
};

// The bytes of the module file; throws std::invalid_argument for contents the format cannot
// hold (a name or text over 255 bytes, ordinal 0 or twice, tables beyond their 16-bit offsets).
std::vector<uint8_t> WriteNeModule(const NeModuleContents& contents);

// A module that holds nothing but its name and a version record: the stand-ins for files of the
// platform whose versions a version-aware copy compares.
std::vector<uint8_t> WriteVersionOnlyModule(const std::string& module_name,
                                            const win::VersionRecord& version);

// The 16-bit version block of a record, as the version resource holds it.
std::vector<uint8_t> EncodeVersionRecord(const win::VersionRecord& version);
