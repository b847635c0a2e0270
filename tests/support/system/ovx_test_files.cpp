/*
 * Builds fax data from the bottom up: codes are appended to a bit vector, packed into bytes,
 * wrapped as line records, and joined behind page and file headers. The bit-stream methods return
 * the object itself so that calls can be chained. Page counts and lengths can be overridden, which
 * lets a test write headers that disagree with the data.
 */
#include "tests/support/system/ovx_test_files.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "ovx/ovx_format.h"
#include "ovx/t4_codes.h"

namespace test_support {

namespace {

// Sends the highest of the code's `length` bits first, so leading zeros are kept: value 3 with
// length 4 becomes 0, 0, 1, 1.
void Append(std::vector<bool>& bits, const T4Code& code) {
  for (int i = code.length - 1; i >= 0; --i) bits.push_back((code.code >> i) & 1);
}

// Copies the struct's memory as it is, so its layout and the host's byte order become the file
// format.
template <typename T>
std::string BytesOf(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

T4Bits& T4Bits::Bits(const std::string& bits) {
  for (char bit : bits) bits_.push_back(bit == '1');
  return *this;
}

T4Bits& T4Bits::Eol(int fill) {
  bits_.insert(bits_.end(), fill, false);
  Append(bits_, StandardCodeTables().eol);
  return *this;
}

T4Bits& T4Bits::Makeup(bool white, unsigned run) {
  if (run < 64 || run > 2560 || run % 64 != 0) throw std::invalid_argument("no make-up code");
  const T4CodeTables& tables = StandardCodeTables();
  const T4Code* makeup = white ? tables.whiteMakeup : tables.blackMakeup;
  // The table starts at 64: a run of 64 takes index 0, and 2560 takes index 39.
  Append(bits_, makeup[run / 64 - 1]);
  return *this;
}

T4Bits& T4Bits::Run(bool white, unsigned run) {
  // A run of 5200 becomes 2560, 2560, 64 and the terminating code 16. The loop stops below 2624
  // because one make-up code then covers the remaining multiple of 64.
  for (; run >= 2560 + 64; run -= 2560) Makeup(white, 2560);
  if (run >= 64) Makeup(white, run - run % 64);
  const T4CodeTables& tables = StandardCodeTables();
  const T4Code* terminating = white ? tables.whiteTerminating : tables.blackTerminating;
  // Sent even for a remainder of zero, so a run of 64 is make-up 64 followed by terminating code
  // 0.
  Append(bits_, terminating[run % 64]);
  return *this;
}

T4Bits& T4Bits::Runs(std::initializer_list<unsigned> runs) {
  bool white = true;
  for (unsigned run : runs) {
    Run(white, run);
    white = !white;
  }
  return *this;
}

T4Bits& T4Bits::Row(const PbmImage& image, int y) {
  bool black = false;
  int run = 0;
  for (int x = 0; x < image.width; ++x, ++run) {
    // A row that starts black gets a white run of length zero here, which keeps the colours
    // alternating from white.
    if (image.IsBlack(x, y) != black) {
      Run(!black, static_cast<unsigned>(run));
      black = !black;
      run = 0;
    }
  }
  // The last run has no colour change after it, so it is written here; an all-white row consists
  // of this run alone.
  return Run(!black, static_cast<unsigned>(run));
}

T4Bits& T4Bits::Align() {
  while (bits_.size() % 8 != 0) bits_.push_back(false);
  return *this;
}

std::string T4Bits::Bytes() const {
  // Rounds up to whole bytes, with unused high bits zero: nine bits, the first and last set, give
  // the bytes 1 and 1.
  std::string bytes((bits_.size() + 7) / 8, '\0');
  for (size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (1 << (i % 8)));
  }
  return bytes;
}

// The length field has 16 bits, so a record can hold at most 65535 bytes of data.
std::string LineRecord(const std::string& data) {
  uint16_t length = static_cast<uint16_t>(data.size());
  return std::string(reinterpret_cast<const char*>(&length), 2) + data;
}

OvxTestPage RecordPageOf(const PbmImage& image, uint16_t flags) {
  std::string data;
  // Each row is padded to a byte boundary and followed by one more zero byte, which its record's
  // length includes.
  for (int y = 0; y < image.height; ++y)
    data += LineRecord(T4Bits().Eol(4).Row(image, y).Align().Bytes() + '\0');
  data += LineRecord(std::string(reinterpret_cast<const char*>(kEndOfPageRecord), sizeof kEndOfPageRecord));
  return {static_cast<uint16_t>(flags | pfLineLengths), data};
}

std::string OvxFileBytes(const std::vector<OvxTestPage>& pages, int pageCount) {
  TOvxFileHeader header{};
  std::memcpy(header.signature, kOvxSignature, sizeof kOvxSignature);
  std::memset(header.stationId, ' ', sizeof header.stationId);
  header.pageCount = static_cast<uint16_t>(pageCount < 0 ? pages.size() : pageCount);
  header.firstPageOffset = kOvxFirstPageOffset;
  std::string file = BytesOf(header);
  for (const OvxTestPage& page : pages) {
    TOvxPageHeader page_header{};
    page_header.imageLength =
        page.imageLength == UINT32_MAX ? static_cast<uint32_t>(page.data.size()) : page.imageLength;
    page_header.flags = page.flags;
    file += BytesOf(page_header) + page.data;
  }
  return file;
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace test_support
