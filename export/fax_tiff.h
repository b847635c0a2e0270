// Fax pages as TIFF images through libtiff: one directory per page, CCITT coded, with the
// fax's resolution. Group 3 pages take the form of TIFF Class F that fax servers exchange.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>

#include "export/export_format.h"
#include "export/page_code.h"

// libtiff's open options that keep its messages for the one-line error instead of printing them.
class TiffMessages {
 public:
  TiffMessages();
  ~TiffMessages();
  TiffMessages(const TiffMessages&) = delete;
  TiffMessages& operator=(const TiffMessages&) = delete;

  TIFFOpenOptions* Options() const { return options_; }
  // libtiff's last error, or `fallback` when it gave none.
  std::string LastError(const std::string& fallback) const;

 private:
  static int Keep(TIFF*, void* user_data, const char* module, const char* format, va_list args);
  TIFFOpenOptions* options_;
  std::string last_error_;
};

// Writes the finished `code` as the next directory of `tiff`: page `page` (from 0) of
// `pageCount`, pixels 1 = black (WhiteIsZero), the whole page in one strip, the code as it is.
// False when libtiff fails.
bool WriteFaxPage(TIFF* tiff, const PageCode& code, uint32_t page, uint32_t pageCount);
