/*
 * Gets a page's Group 4 code by letting libtiff write a one-page TIFF into memory, then opening
 * the same bytes again and reading the strip without decoding it. The callbacks below give libtiff
 * a MemoryFile in place of a disk file. Both openings share its bytes, and the writing one is
 * closed first, since closing completes the file.
 */
#include "export/g4_strip.h"

#include <algorithm>
#include <cstring>

#include "export/fax_tiff.h"

namespace {

// A TIFF file held in memory: libtiff writes the page into it and reads its strip back.
struct MemoryFile {
  std::string bytes;
  size_t at = 0;
};

MemoryFile& Of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = Of(handle);
  // Past the end nothing is left to read: with 10 bytes and at = 12 the inner minimum is 10, so n
  // is 0 instead of a wrapped difference.
  size_t n = std::min(static_cast<size_t>(size), file.bytes.size() - std::min(file.at, file.bytes.size()));
  std::memcpy(buffer, file.bytes.data() + file.at, n);
  file.at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = Of(handle);
  size_t n = static_cast<size_t>(size);
  // A write after a seek past the end fills the gap with zeros: 8 bytes, at = 12 and n = 4 give 16
  // bytes.
  if (file.bytes.size() < file.at + n) file.bytes.resize(file.at + n);
  std::memcpy(file.bytes.data() + file.at, buffer, n);
  file.at += n;
  return size;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = Of(handle);
  if (whence == SEEK_CUR) offset += file.at;
  if (whence == SEEK_END) offset += file.bytes.size();
  file.at = static_cast<size_t>(offset);
  return offset;
}

// Nothing to release: the bytes belong to EncodeGroup4 and are needed for the second opening.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return Of(handle).bytes.size(); }
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

TIFF* OpenMemory(MemoryFile& file, const char* mode, const TiffMessages& messages) {
  file.at = 0;
  return TIFFClientOpenExt("page", mode, &file, Read, Write, Seek, Close, Size, Map, Unmap,
                           messages.Options());
}

}  // namespace

bool EncodeGroup4(const PageRows& rows, std::string* code, std::string* error) {
  TiffMessages messages;
  MemoryFile file;
  TIFF* out = OpenMemory(file, "w", messages);
  bool written = out && WriteFaxPage(out, rows, FaxCoding::Group4, 0, 1);
  if (out) TIFFClose(out);
  TIFF* in = written ? OpenMemory(file, "rm", messages) : nullptr;
  bool read = false;
  if (in) {
    // WriteFaxPage puts the whole page into strip 0, so this one strip is the complete code.
    code->resize(static_cast<size_t>(TIFFRawStripSize(in, 0)));
    read = TIFFReadRawStrip(in, 0, code->data(), static_cast<tmsize_t>(code->size())) ==
           static_cast<tmsize_t>(code->size());
    TIFFClose(in);
  }
  if (!read) *error = messages.LastError("the page cannot be coded");
  return read;
}
