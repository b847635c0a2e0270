/*
 * Opens an OVX file, reads its headers and checks them. The file layer's error codes are negated
 * on the way out, so callers test every step with the same result below 0.
 */
#include "unpacker/ovx_file_reader.h"

#include <cstring>

#include "pack/orv_error_codes.h"

int32_t OpenOvxFile(rtl::File& file, const char* fileName) {
  if (!fileName || !*fileName) return ecFileNotFound;
  return -rtl::Open(file, fileName, rtl::FileMode::kRead);
}

int32_t ReadExact(rtl::File& file, void* bytes, uint32_t n) { return -rtl::Read(file, bytes, n); }

int32_t ReadCheckedFileHeader(rtl::File& file, TOvxFileHeader* header) {
  if (int32_t result = ReadExact(file, header, sizeof *header); result < 0) return result;
  bool signed_ovx = std::memcmp(header->signature, kOvxSignature, sizeof kOvxSignature) == 0;
  return signed_ovx ? 0 : ecFaxBadFormat;
}

int32_t CheckSameFile(OvxFileMark* mark, const rtl::File& file, const TOvxFileHeader& header) {
  if (!mark) return 0;
  rtl::FileStamp stamp;
  if (int32_t result = -rtl::Stamp(file, &stamp); result < 0) return result;
  if (!mark->known) {
    *mark = {true, stamp, header};
    return 0;
  }
  // The stamp alone does not decide: a file with an equal stamp but another header still counts as
  // changed.
  bool same = mark->file == stamp && std::memcmp(&mark->header, &header, sizeof header) == 0;
  return same ? 0 : ecFaxFileChanged;
}

int32_t CheckPageNumber(const TOvxFileHeader& header, int32_t page) {
  // Compared unsigned, -1 becomes 4294967295; page 0 passes here whatever the count and is refused
  // below.
  if (static_cast<uint32_t>(page) > header.pageCount) return ecFaxBadFormat;
  return page == 0 ? ecInvalidPageNumber : 0;
}
