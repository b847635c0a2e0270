#include "unpacker/page_index.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "pack/orv_error_codes.h"
#include "unpacker/ovx_file_reader.h"

namespace {

// A file written within this time before its places were first taken may be written again
// within the same tick of the file system's clock, leaving its stamp as it was.
constexpr int64_t kSettledNs = 1'000'000'000;

struct KnownPages {
  rtl::FileStamp stamp;
  uint32_t firstPageOffset = 0;
  int64_t startedNs = 0;          // when the first of them was taken
  std::vector<uint32_t> offsets;  // of the page headers read so far, page 1 first

  bool Settled() const { return stamp.modified_ns + kSettledNs < startedNs; }
};

thread_local KnownPages known;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int32_t ReadPageHeader(rtl::File& file, const TOvxFileHeader& header, int32_t page,
                       TOvxPageHeader* pageHeader) {
  rtl::FileStamp stamp;
  if (int32_t result = -rtl::Stamp(file, &stamp); result < 0) return result;
  if (stamp != known.stamp || header.firstPageOffset != known.firstPageOffset || !known.Settled()) {
    known = {stamp, header.firstPageOffset, NowNs(), {}};
  }
  std::vector<uint32_t>& offsets = known.offsets;
  // From the page itself when it is known, else from the last page known.
  size_t n = std::clamp<size_t>(offsets.size(), 1, static_cast<size_t>(page));
  uint32_t offset = offsets.empty() ? header.firstPageOffset : offsets[n - 1];
  for (;; ++n) {
    if (int32_t result = -rtl::Seek(file, offset); result < 0) return result;
    if (int32_t result = ReadExact(file, pageHeader, sizeof *pageHeader); result < 0) return result;
    if (n > offsets.size()) offsets.push_back(offset);
    if (n == static_cast<size_t>(page)) return 0;
    // A length past the 32-bit offsets would land the hop on this page or one before it.
    uint64_t next = uint64_t{offset} + sizeof *pageHeader + pageHeader->imageLength;
    if (next > UINT32_MAX) return ecDiskRead;
    offset = static_cast<uint32_t>(next);
  }
}
