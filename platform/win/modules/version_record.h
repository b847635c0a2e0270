// A module's version record: the fixed file information that version-aware copies compare, and
// the named texts and translations that go with it. The 16-bit block layout is parsed here; every
// block is a WORD total length, a WORD value length, a zero-terminated key, the value and the
// child blocks, key, value and children each starting on a 4-byte boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/base/win_types.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major << 16 | minor
  DWORD dwFileVersionLS;  // build << 16 | revision
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
constexpr DWORD VOS_DOS_WINDOWS16 = 0x00010001;
constexpr DWORD VFT_DLL = 2;
constexpr DWORD VFT_DRV = 3;
constexpr DWORD VFT2_DRV_PRINTER = 1;

namespace win {

// A four-part version such as 4.1.0.0.
struct VersionNumber {
  WORD major = 0, minor = 0, build = 0, revision = 0;
  DWORD Ms() const { return DWORD{major} << 16 | minor; }
  DWORD Ls() const { return DWORD{build} << 16 | revision; }
  friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
};

struct VersionString {
  std::string key;  // "FileVersion", "FileDescription" ...
  std::string value;
  friend bool operator==(const VersionString&, const VersionString&) = default;
};

// The texts of one language and code page, keyed like "040904E4".
struct VersionStringTable {
  std::string key;
  std::vector<VersionString> strings;
  friend bool operator==(const VersionStringTable&, const VersionStringTable&) = default;
};

struct VersionTranslation {
  WORD language;
  WORD codePage;
  friend bool operator==(const VersionTranslation&, const VersionTranslation&) = default;
};

// The block names of the layout.
inline constexpr char kVersionInfoKey[] = "VS_VERSION_INFO";
inline constexpr char kStringFileInfoKey[] = "StringFileInfo";
inline constexpr char kVarFileInfoKey[] = "VarFileInfo";
inline constexpr char kTranslationKey[] = "Translation";

struct VersionRecord {
  VS_FIXEDFILEINFO fixed{};
  std::vector<VersionStringTable> stringTables;
  std::vector<VersionTranslation> translations;

  VersionNumber FileVersion() const;
  VersionNumber ProductVersion() const;
  // The value of a key in the first string table; nothing when absent.
  std::optional<std::string> String(const std::string& key) const;
};

// A record of the given versions with the strings in one U.S. English, Windows Latin-1 table
// ("040904E4", translation 0x0409 1252): what most modules of the platform carry.
VersionRecord MakeVersionRecord(VersionNumber file, VersionNumber product,
                                std::vector<VersionString> strings);

// Parses a 16-bit version block; nothing when it is not one or runs past the data.
std::optional<VersionRecord> ParseVersionRecord(std::span<const uint8_t> data);

}  // namespace win
