#include "export/fax_tiff.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr float kHorizontalDpi = 204;
constexpr float kFineDpi = 196;
constexpr float kStandardDpi = 98;

void SetCoding(TIFF* tiff, FaxCoding coding) {
  if (coding == FaxCoding::Group4) {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    return;
  }
  // Class F: one-dimensional code, every line's EOL ending on a byte boundary, and the bit
  // order fax modems deliver (first bit in the low bit), as an OVX file holds its lines too.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
  // This tag belongs to libtiff's CCITT codec and is known only once the compression above is set.
  TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS);
  TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
  TIFFSetField(tiff, TIFFTAG_CLEANFAXDATA, CLEANFAXDATA_CLEAN);
}

}  // namespace

TiffMessages::TiffMessages() : options_(TIFFOpenOptionsAlloc()) {
  // The handler is given this object's address, so the object must outlive each TIFF opened with
  // its options.
  TIFFOpenOptionsSetErrorHandlerExtR(options_, Keep, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, Keep, nullptr);
}

TiffMessages::~TiffMessages() { TIFFOpenOptionsFree(options_); }

std::string TiffMessages::LastError(const std::string& fallback) const {
  return last_error_.empty() ? fallback : last_error_;
}

// Errors are kept; warnings (user_data null) are dropped.
int TiffMessages::Keep(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  if (user_data) {
    char text[256];
    // A longer message is cut to 255 characters and the closing zero.
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TiffMessages*>(user_data)->last_error_ = text;
  }
  // Nonzero tells libtiff that the message is dealt with, so its global handler does not print it
  // as well.
  return 1;
}

bool WriteFaxPage(TIFF* tiff, const PageCode& code, uint32_t page, uint32_t pageCount) {
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, code.Width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, code.Rows());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  SetCoding(tiff, code.Coding());
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, code.Rows());
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, kHorizontalDpi);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, code.Fine() ? kFineDpi : kStandardDpi);
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pageCount));
  const tmsize_t size = static_cast<tmsize_t>(code.Size());
  return TIFFWriteRawStrip(tiff, 0, const_cast<uint8_t*>(code.Bytes()), size) == size &&
         TIFFWriteDirectory(tiff) != 0;
}
