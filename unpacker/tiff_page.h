// One page as a single-image TIFF: little-endian, one bit per pixel, 1 = black (WhiteIsZero),
// PackBits, the whole page in one strip right after the 122-byte header and directory.
#pragma once

#include <cstdint>
#include <string>

#include "unpacker/unpack_state.h"

#pragma pack(push, 1)

struct TTiffEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT (value in the low two bytes), 4 LONG
  uint32_t count;
  uint32_t value;
};

struct TTiffHeader {
  char byteOrder[2];  // "II"
  uint16_t magic;     // 42
  uint32_t directoryOffset;
  uint16_t entryCount;
  TTiffEntry entries[9];
  uint32_t nextDirectory;
};

#pragma pack(pop)

static_assert(sizeof(TTiffEntry) == 12);
static_assert(sizeof(TTiffHeader) == 122);

// The header of a page of `width` x `rows` pixels whose packed rows take `stripBytes`; both
// sizes fit a SHORT (page images stay within kMaxPageRows and kMaxPageWidth).
TTiffHeader MakeTiffHeader(uint32_t width, uint32_t rows, uint32_t stripBytes);

// The name the TIFF is written under: `outFileName` when it has an extension, else with ".TIF"
// appended; with no `outFileName`, `inFileName` with its extension replaced by ".TIF".
std::string TiffOutputName(const std::string& inFileName, const std::string& outFileName);

// Writes the rows that the line store holds in memory mode as a TIFF and frees them. A failed
// write or close deletes the file. A page without rows writes nothing and gives -8005.
int32_t WritePageAsTiff(UnpackState* state, const char* inFileName, const char* outFileName);

// Decodes `page` of `inFileName` into memory and writes it as a TIFF.
int32_t UnpackPageToTiffFile(UnpackState* state, const char* inFileName, const char* outFileName,
                             int32_t page);
