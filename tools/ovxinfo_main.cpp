// ovxinfo: what an OVX fax file holds, page by page.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "cli/program_help.h"
#include "ovx/ovx_format.h"

namespace {

const cli::ProgramHelp kHelp{
    "ovxinfo",
    {"FILE.ovx"},
    "Lists the pages of an OVX fax file: when it was finished, and for each page its resolution, "
    "its width and the size of its coded lines.",
    {},
    {},
};

// Reads the file at chosen offsets through a small buffer: only the headers and the records'
// length fields are looked at, whatever the size of the fax.
class HeaderReader {
 public:
  explicit HeaderReader(std::ifstream& in) : in_(in) {
    in_.seekg(0, std::ios::end);
    size_ = in_ ? static_cast<uint64_t>(in_.tellg()) : 0;
  }
  uint64_t Size() const { return size_; }
  // The `n` bytes at `offset` (n at most kBlock); false where the file ends first.
  bool Read(uint64_t offset, void* bytes, size_t n) {
    if (offset + n > size_) return false;
    if (offset < start_ || offset + n > start_ + held_) {
      start_ = offset;
      held_ = static_cast<size_t>(std::min<uint64_t>(kBlock, size_ - offset));
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
      if (!in_.read(block_, static_cast<std::streamsize>(held_))) return false;
    }
    std::memcpy(bytes, block_ + (offset - start_), n);
    return true;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::ifstream& in_;
  uint64_t size_ = 0;
  uint64_t start_ = 0;
  size_t held_ = 0;
  char block_[kBlock];
};

// The page's line records, counted by their length fields from `record` up to `end`.
size_t LineRecords(HeaderReader& file, uint64_t record, uint64_t end) {
  size_t lines = 0;
  for (uint8_t length[2]; record + 2 <= end && file.Read(record, length, 2); ++lines) {
    record += 2 + (length[0] | length[1] << 8);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  // It has no options of its own; a file whose name starts with "-" is given as ./-NAME.
  if (argc != 2 || argv[1][0] == '-') return cli::PrintUsage(kHelp);
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ovxinfo: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  auto file = std::make_unique<HeaderReader>(in);
  TOvxFileHeader header{};
  if (!file->Read(0, &header, sizeof header) || std::memcmp(header.signature, kOvxSignature, 6) != 0) {
    std::fprintf(stderr, "ovxinfo: %s is not an OVX file\n", argv[1]);
    return 1;
  }
  unsigned date = header.dateTime >> 16, time = header.dateTime & 0xFFFF;
  std::printf("%s: %u page%s, finished %04u-%02u-%02u %02u:%02u:%02u\n", argv[1], header.pageCount,
              header.pageCount == 1 ? "" : "s", 1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11,
              (time >> 5) & 63, (time & 31) * 2);
  uint64_t at = header.firstPageOffset;
  for (unsigned page = 1; page <= header.pageCount; ++page) {
    TOvxPageHeader page_header{};
    if (!file->Read(at, &page_header, sizeof page_header)) {
      std::fprintf(stderr, "ovxinfo: %s is cut short before page %u\n", argv[1], page);
      return 1;
    }
    const uint64_t record = at + sizeof page_header, end = record + page_header.imageLength;
    if (end > file->Size()) {
      std::fprintf(stderr, "ovxinfo: %s is cut short in page %u\n", argv[1], page);
      return 1;
    }
    const size_t lines = (page_header.flags & pfLineLengths) ? LineRecords(*file, record, end) : 0;
    std::printf("  page %u: %s resolution, %u pixels wide, %zu line records, %u bytes\n", page,
                (page_header.flags & pfFine) ? "fine" : "standard",
                (page_header.flags & pfWide2048) ? 2048u : 1728u, lines, page_header.imageLength);
    at = end;
  }
  return 0;
}
