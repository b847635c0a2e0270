// A fax page coded again line by line from each line's changing elements: CCITT Group 4, or
// Group 3 one-dimensional with every EOL ending on a byte as TIFF Class F holds it. The code is
// bit for bit what libtiff's own coder makes of the same lines, as a TIFF strip and a PDF image
// hold it.
#pragma once

#include <cstdint>
#include <vector>

#include "export/code_bits.h"
#include "export/export_format.h"
#include "unpacker/page_lines.h"

class PageCode : public PageLineSink {
 public:
  explicit PageCode(FaxCoding coding) : coding_(coding) {}

  // Starts a page anew.
  int32_t StartPage(uint32_t width, bool fine) override;
  // Codes the line; a page whose code passes kMaxPageBytes is refused as too large, so that
  // memory stays bounded as it does for the page files.
  int32_t Line(const uint8_t* row) override;
  // Ends the page's code: Group 4 with its EOFB; Class F at the end of its last line, every
  // byte's bits in the order fax modems deliver them (first bit lowest), as its TIFF says.
  void Finish();

  FaxCoding Coding() const { return coding_; }
  uint32_t Width() const { return width_; }
  bool Fine() const { return fine_; }
  uint32_t Rows() const { return rows_; }
  const uint8_t* Bytes() const { return bits_.Bytes(); }
  size_t Size() const { return bits_.Size(); }

 private:
  void CodeGroup4Line();
  void CodeClassFLine(uint32_t changes);

  FaxCoding coding_;
  uint32_t width_ = 0;
  bool fine_ = false;
  uint32_t rows_ = 0;
  std::vector<uint32_t> line_;       // the changing elements of the line being coded
  std::vector<uint32_t> reference_;  // and of the line before it (Group 4)
  CodeBits bits_;
};
