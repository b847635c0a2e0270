// Building OVX fax files for tests: T.4 bit streams written code by code, line records and
// pages put together into a whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/system/pbm_files.h"

namespace test_support {

// A bit stream packed first bit in bit 0 of each byte, as OVX pages hold it.
class T4Bits {
 public:
  // Bits in the order sent, written as '0' and '1'.
  T4Bits& Bits(const std::string& bits);
  // An EOL code after `fill` extra 0 bits.
  T4Bits& Eol(int fill = 0);
  // The codes of one run: make-up code(s) for the multiple of 64, then the terminating code.
  T4Bits& Run(bool white, unsigned run);
  // Only the make-up code for `run` (a multiple of 64 up to 2560).
  T4Bits& Makeup(bool white, unsigned run);
  // Alternating runs of one line, starting white, each coded as Run codes it.
  T4Bits& Runs(std::initializer_list<unsigned> runs);
  // The runs of image row y (1 = black), starting white.
  T4Bits& Row(const PbmImage& image, int y);
  // 0 bits up to the next byte boundary.
  T4Bits& Align();

  std::string Bytes() const;

 private:
  std::vector<bool> bits_;
};

// A line record: the 2-byte little-endian length, then the data.
std::string LineRecord(const std::string& data);

struct OvxTestPage {
  uint16_t flags;                     // pfFine, pfWide2048, pfLineLengths
  std::string data;                   // the page data: line records or one bit stream
  uint32_t imageLength = UINT32_MAX;  // UINT32_MAX: the size of `data`
};

// A page of line records as the driver writes them: per row an EOL and the row's runs, then
// the end-of-page record.
OvxTestPage RecordPageOf(const PbmImage& image, uint16_t flags);

// A whole OVX file: the 64-byte header (page count = the number of pages unless given) and
// the pages, each after its page header.
std::string OvxFileBytes(const std::vector<OvxTestPage>& pages, int pageCount = -1);

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace test_support
