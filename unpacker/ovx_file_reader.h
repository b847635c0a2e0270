// Reading an OVX file's headers: the file opened read-only, every header read exact.
#pragma once

#include <cstdint>

#include "ovx/ovx_format.h"
#include "platform/win/files/rtl_file.h"

// Opens the file for reading: -2 for an absent or empty name, else the negated I/O error.
int32_t OpenOvxFile(rtl::File& file, const char* fileName);
// Reads exactly `n` bytes; the negated I/O error (-100 at the end of the file).
int32_t ReadExact(rtl::File& file, void* bytes, uint32_t n);
// Reads the 64-byte file header at the start and checks its signature (-8001).
int32_t ReadCheckedFileHeader(rtl::File& file, TOvxFileHeader* header);
// The file a conversion began with: which file, its size and last change, and its header.
struct OvxFileMark {
  bool known = false;
  rtl::FileStamp file;
  TOvxFileHeader header;
};

// Keeps a conversion to one file: an unknown mark takes the open file's; a known one must
// match it, else -8093, so that pages of two faxes never mix. Nothing without a mark.
int32_t CheckSameFile(OvxFileMark* mark, const rtl::File& file, const TOvxFileHeader& header);

// -8001 for a page beyond the page count (compared unsigned, so negative pages too); page 0,
// which names no page, is an invalid page number.
int32_t CheckPageNumber(const TOvxFileHeader& header, int32_t page);
