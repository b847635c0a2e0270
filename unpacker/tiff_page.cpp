/*
 * Turns the line store's rows into a PackBits TIFF. UnpackPageToTiffFile has the engine fill the
 * store, then WritePageAsTiff settles the name, creates the file and writes the header, the packed
 * rows and the header again with the strip's length. The store is freed once a file has been
 * tried, whether or not that worked, so the rows serve for one attempt.
 */
#include "unpacker/tiff_page.h"

#include <cstring>

#include "pack/orv_error_codes.h"
#include "unpacker/buffered_output_file.h"
#include "unpacker/file_extension.h"
#include "unpacker/line_store.h"
#include "unpacker/packbits.h"
#include "unpacker/unpack_engine.h"

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kPackBits = 32773;

TTiffEntry Short(uint16_t tag, uint32_t value) { return {tag, kShort, 1, value}; }
TTiffEntry Long(uint16_t tag, uint32_t value) { return {tag, kLong, 1, value}; }

// Packs the rows straight into the file's buffer.
int32_t WriteRows(BufferedOutputFile& file, const LineStore& store, uint32_t* strip_bytes) {
  const uint32_t row_bytes = store.widestLine;
  // Rows lie slotSize bytes apart, but just the first widestLine bytes of each are packed, which
  // gives all rows of the image the same width.
  const size_t stride = static_cast<uint32_t>(store.slotSize);
  *strip_bytes = 0;
  for (uint32_t r = 0; r < store.lineCount; ++r) {
    const uint8_t* row = store.lockedRows + r * stride;
    // The packed length is known only afterwards, so room for the worst case is asked for and the
    // lambda returns what it used.
    int32_t result = file.WriteMade(2 * row_bytes + kPackBitsSlack, [&](uint8_t* packed) {
      uint32_t length = PackBitsRow(row, row_bytes, packed);
      *strip_bytes += length;
      return length;
    });
    if (result < 0) return result;
  }
  return 0;
}

int32_t WriteTiffFile(BufferedOutputFile& file, const LineStore& store) {
  uint32_t width = store.widestLine * 8;
  // The strip's length is still unknown, so this header holds the place with 0. It has the same
  // size as the final one, which can then overwrite it without touching the rows.
  TTiffHeader header = MakeTiffHeader(width, store.lineCount, 0);
  if (int32_t result = file.Write(&header, sizeof header); result < 0) return result;
  uint32_t strip_bytes = 0;
  if (int32_t result = WriteRows(file, store, &strip_bytes); result < 0) return result;
  header = MakeTiffHeader(width, store.lineCount, strip_bytes);
  if (int32_t result = file.Seek(0); result < 0) return result;
  return file.Write(&header, sizeof header);
}

}  // namespace

TTiffHeader MakeTiffHeader(uint32_t width, uint32_t rows, uint32_t stripBytes) {
  TTiffHeader header{};
  std::memcpy(header.byteOrder, "II", 2);
  header.magic = 42;
  // 2 + 2 + 4 bytes come first, so the directory starts at 8.
  header.directoryOffset = offsetof(TTiffHeader, entryCount);
  header.entryCount = 9;
  header.entries[0] = Short(255, 1);                   // SubfileType: full-resolution image
  header.entries[1] = Short(256, width);               // ImageWidth
  header.entries[2] = Short(257, rows);                // ImageLength
  header.entries[3] = Short(258, 1);                   // BitsPerSample
  header.entries[4] = Short(259, kPackBits);           // Compression
  header.entries[5] = Short(262, 0);                   // PhotometricInterpretation: WhiteIsZero
  header.entries[6] = Long(273, sizeof(TTiffHeader));  // StripOffsets
  header.entries[7] = Long(278, rows);                 // RowsPerStrip
  header.entries[8] = Long(279, stripBytes);           // StripByteCounts
  return header;
}

std::string TiffOutputName(const std::string& inFileName, const std::string& outFileName) {
  if (!outFileName.empty()) {
    size_t dot = ExtensionDot(outFileName);
    // A dot at the very end is no extension: "P." becomes "P..TIF".
    bool has_extension = dot != std::string::npos && dot + 1 < outFileName.size();
    return has_extension ? outFileName : outFileName + ".TIF";
  }
  // For a name without an extension ExtensionDot gives npos, and substr then keeps the whole name.
  return inFileName.substr(0, ExtensionDot(inFileName)) + ".TIF";
}

int32_t WritePageAsTiff(UnpackState* state, const char* inFileName, const char* outFileName) {
  if (state->store.lineCount == 0) return ecCantMakeBitmap;
  std::string name = TiffOutputName(inFileName ? inFileName : "", outFileName ? outFileName : "");
  BufferedOutputFile file;
  int32_t result = file.Create(name);
  if (result == 0) {
    result = WriteTiffFile(file, state->store);
    // Closing can still fail, so its result counts as part of the writing and a failure here
    // discards the file as well.
    if (result == 0) result = file.Close();
    if (result < 0) file.Discard();
  }
  FreeLineStore(*state);
  return result;
}

int32_t UnpackPageToTiffFile(UnpackState* state, const char* inFileName, const char* outFileName,
                             int32_t page) {
  int32_t result = UnpackPageToMemory(state, inFileName, page);
  return result == 0 ? WritePageAsTiff(state, inFileName, outFileName) : result;
}
