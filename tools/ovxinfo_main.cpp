// ovxinfo: what an OVX fax file holds, page by page.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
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

}  // namespace

int main(int argc, char** argv) {
  // A help or version request is answered before the argument check, and its value becomes the
  // exit status.
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  // It has no options of its own; a file whose name starts with "-" is given as ./-NAME.
  if (argc != 2 || argv[1][0] == '-') return cli::PrintUsage(kHelp);
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ovxinfo: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::ostringstream data;
  data << in.rdbuf();
  std::string file = data.str();
  TOvxFileHeader header{};
  // The size is tested before the signature, so a file shorter than the header is refused before
  // any of its bytes are compared or copied.
  if (!in || file.size() < sizeof header || std::memcmp(file.data(), kOvxSignature, 6) != 0) {
    std::fprintf(stderr, "ovxinfo: %s is not an OVX file\n", argv[1]);
    return 1;
  }
  std::memcpy(&header, file.data(), sizeof header);
  // The upper 16 bits hold the date and the lower 16 the time, in the MS-DOS packing with seconds
  // halved. 0x24B16DAF splits into 0x24B1 and 0x6DAF and prints as 1998-05-17 13:45:30; an odd
  // second cannot occur.
  unsigned date = header.dateTime >> 16, time = header.dateTime & 0xFFFF;
  std::printf("%s: %u page%s, finished %04u-%02u-%02u %02u:%02u:%02u\n", argv[1], header.pageCount,
              header.pageCount == 1 ? "" : "s", 1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11,
              (time >> 5) & 63, (time & 31) * 2);
  size_t at = header.firstPageOffset;
  for (unsigned page = 1; page <= header.pageCount; ++page) {
    TOvxPageHeader page_header{};
    // The page header must fit whole before it is copied. The lines of earlier pages are already
    // printed when a later page turns out to be cut short.
    if (at + sizeof page_header > file.size()) {
      std::fprintf(stderr, "ovxinfo: %s is cut short before page %u\n", argv[1], page);
      return 1;
    }
    std::memcpy(&page_header, file.data() + at, sizeof page_header);
    size_t lines = 0;
    size_t record = at + sizeof page_header, end = record + page_header.imageLength;
    // With `end` inside the file, the two length bytes read in the loop below are inside it too.
    if (end > file.size()) {
      std::fprintf(stderr, "ovxinfo: %s is cut short in page %u\n", argv[1], page);
      return 1;
    }
    // Each record is a 16-bit length, low byte first, and then that many bytes: 03 01 means 259,
    // so the next record starts 261 bytes on. The casts keep bytes from 0x80 up from turning
    // negative where char is signed. A page without pfLineLengths has no lengths to follow and
    // shows 0 line records.
    while ((page_header.flags & pfLineLengths) && record + 2 <= end) {
      record += 2 + (static_cast<uint8_t>(file[record]) | static_cast<uint8_t>(file[record + 1]) << 8);
      ++lines;
    }
    std::printf("  page %u: %s resolution, %u pixels wide, %zu line records, %u bytes\n", page,
                (page_header.flags & pfFine) ? "fine" : "standard",
                (page_header.flags & pfWide2048) ? 2048u : 1728u, lines, page_header.imageLength);
    // The next page is found from imageLength, not from where the walk over the records stopped.
    at += sizeof page_header + page_header.imageLength;
  }
  return 0;
}
