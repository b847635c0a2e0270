#include "converter/tiff_source.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "converter/luminance.h"
#include "pack/orv_error_codes.h"

namespace converter {

namespace {

// What libtiff may take in one allocation: strips of grey or colour pages are decoded whole.
constexpr tmsize_t kMaxTiffAllocation = 256 << 20;
// The most rows of 4-byte pixels decoded at once from a page that is not bilevel.
constexpr size_t kMaxBandBytes = 128u << 20;

// TIFF data in memory for libtiff's client procedures.
struct MemoryFile {
  std::string_view bytes;
  toff_t at = 0;
};

class TiffFile {
 public:
  TiffFile() : options_(TIFFOpenOptionsAlloc()) {
    TIFFOpenOptionsSetMaxSingleMemAlloc(options_, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options_, KeepError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options_, DropWarning, nullptr);
  }
  ~TiffFile() {
    if (tiff_) TIFFClose(tiff_);
    TIFFOpenOptionsFree(options_);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFFOpenOptions* Options() const { return options_; }
  MemoryFile* Memory() { return &memory_; }
  TIFF* Tiff() const { return tiff_; }
  void SetTiff(TIFF* tiff) { tiff_ = tiff; }
  // libtiff's last error, or `fallback`.
  std::string LastError(const std::string& fallback) const { return error_.empty() ? fallback : error_; }

 private:
  static int KeepError(TIFF*, void* user_data, const char*, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TiffFile*>(user_data)->error_ = text;
    return 1;
  }
  static int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

  TIFFOpenOptions* options_;
  TIFF* tiff_ = nullptr;
  MemoryFile memory_;
  std::string error_;
};

// Pixels an inch of a resolution tag, 0 when the file gives none that means a length.
double DotsPerInch(TIFF* tiff, ttag_t tag) {
  float value = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, tag, &value) || !(value > 0)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_CENTIMETER) return value * 2.54;
  return unit == RESUNIT_INCH ? value : 0;
}

class TiffSource : public PageSource {
 public:
  explicit TiffSource(std::unique_ptr<TiffFile> file) : file_(std::move(file)) {}
  ~TiffSource() override { EndRgba(); }

  int32_t NextPage(bool* found, PageInfo* page) override {
    EndRgba();
    *found = false;
    if (started_) {
      if (TIFFLastDirectory(Tiff())) return 0;
      if (!TIFFReadDirectory(Tiff())) return Fail(ecImageDamaged, file_->LastError("a damaged directory"));
    }
    started_ = true;
    if (int32_t code = Describe(page)) return code;
    *found = true;
    return 0;
  }

  int32_t ReadRow(uint8_t* row) override {
    if (bilevel_) {
      if (TIFFReadScanline(Tiff(), row, row_, 0) < 0) return Damaged();
      if (invert_) {
        for (size_t i = 0; i < page_.RowBytes(); ++i) row[i] = static_cast<uint8_t>(~row[i]);
      }
    } else {
      if (row_ >= band_end_) {
        if (int32_t code = ReadBand()) return code;
      }
      const uint32_t* pixels = band_.data() + static_cast<size_t>(row_ - band_start_) * page_.width;
      for (uint32_t x = 0; x < page_.width; ++x) row[x] = GreyOf(pixels[x]);
    }
    ++row_;
    return 0;
  }

 private:
  TIFF* Tiff() const { return file_->Tiff(); }

  int32_t Damaged() { return Fail(ecImageDamaged, file_->LastError("the image data does not decode")); }

  int32_t Describe(PageInfo* page) {
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    page->width = 0;
    page->height = 0;
    TIFFGetField(Tiff(), TIFFTAG_IMAGEWIDTH, &page->width);
    TIFFGetField(Tiff(), TIFFTAG_IMAGELENGTH, &page->height);
    TIFFGetFieldDefaulted(Tiff(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(Tiff(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(Tiff(), TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(Tiff(), TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISWHITE;
    page->xDpi = DotsPerInch(Tiff(), TIFFTAG_XRESOLUTION);
    page->yDpi = DotsPerInch(Tiff(), TIFFTAG_YRESOLUTION);
    bilevel_ = bits == 1 && samples == 1 && !TIFFIsTiled(Tiff()) &&
               (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
    invert_ = photometric == PHOTOMETRIC_MINISBLACK;
    page->kind = bilevel_ ? PixelKind::kBilevel : PixelKind::kGrey;
    if (int32_t code = CheckSize(*page)) return code;
    page_ = *page;
    row_ = 0;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(Tiff(), TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression)) {
      return Fail(ecBadGraphicsFormat,
                  "its compression (" + std::to_string(compression) + ") is not supported");
    }
    return bilevel_ ? 0 : BeginRgba();
  }

  // Pages that are not plain bilevel go through libtiff's RGBA reading, a band of whole strips
  // or tiles at a time.
  int32_t BeginRgba() {
    char message[1024] = "";
    if (!TIFFRGBAImageOK(Tiff(), message) || !TIFFRGBAImageBegin(&rgba_, Tiff(), 1, message)) {
      return Fail(ecBadGraphicsFormat, message[0] ? message : "libtiff cannot read this kind of image");
    }
    rgba_begun_ = true;
    rgba_.req_orientation = ORIENTATION_TOPLEFT;
    uint32_t rows = page_.height;
    if (TIFFIsTiled(Tiff())) {
      TIFFGetField(Tiff(), TIFFTAG_TILELENGTH, &rows);
    } else {
      TIFFGetFieldDefaulted(Tiff(), TIFFTAG_ROWSPERSTRIP, &rows);
    }
    band_rows_ = std::clamp<uint32_t>(rows, 1, page_.height);
    if (static_cast<size_t>(band_rows_) * page_.width * 4 > kMaxBandBytes) {
      return Fail(ecImageTooLarge, "its strips are too large to decode");
    }
    band_.assign(static_cast<size_t>(band_rows_) * page_.width, 0);
    band_start_ = 0;
    band_end_ = 0;
    return 0;
  }

  // Decodes the band of rows after the last one.
  int32_t ReadBand() {
    band_start_ = band_end_;
    uint32_t rows = std::min(band_rows_, page_.height - band_start_);
    band_end_ = band_start_ + rows;
    rgba_.row_offset = static_cast<int>(band_start_);
    rgba_.col_offset = 0;
    if (!TIFFRGBAImageGet(&rgba_, band_.data(), page_.width, rows)) return Damaged();
    return 0;
  }

  void EndRgba() {
    if (rgba_begun_) TIFFRGBAImageEnd(&rgba_);
    rgba_begun_ = false;
  }

  // The pixel's luminance over a white ground.
  static uint8_t GreyOf(uint32_t pixel) {
    uint32_t y = Luminance(TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel));
    uint32_t alpha = TIFFGetA(pixel);
    return static_cast<uint8_t>((y * alpha + 255 * (255 - alpha) + 127) / 255);
  }

  std::unique_ptr<TiffFile> file_;
  bool started_ = false;
  PageInfo page_;
  bool bilevel_ = false;
  bool invert_ = false;
  uint32_t row_ = 0;
  TIFFRGBAImage rgba_{};
  bool rgba_begun_ = false;
  std::vector<uint32_t> band_;
  uint32_t band_start_ = 0;
  uint32_t band_end_ = 0;
  uint32_t band_rows_ = 0;
};

tmsize_t MemoryRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t left = file->at < file->bytes.size() ? file->bytes.size() - file->at : 0;
  size_t n = std::min<toff_t>(left, static_cast<toff_t>(size));
  std::memcpy(buffer, file->bytes.data() + file->at, n);
  file->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t MemoryWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t MemorySeek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0;
  file->at = base + offset;
  return file->at;
}
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

std::unique_ptr<PageSource> Opened(std::unique_ptr<TiffFile> file, int32_t* code, std::string* reason) {
  if (!file->Tiff()) {
    // It starts as a TIFF file does.
    *code = ecImageDamaged;
    *reason = file->LastError("not a TIFF file");
    return nullptr;
  }
  *code = 0;
  return std::make_unique<TiffSource>(std::move(file));
}

}  // namespace

std::unique_ptr<PageSource> OpenTiffFile(const std::filesystem::path& path, int32_t* code,
                                         std::string* reason) {
  auto file = std::make_unique<TiffFile>();
  // Read, not mapped: a mapped file of many pages would count whole in the memory it takes.
  file->SetTiff(TIFFOpenExt(path.c_str(), "rm", file->Options()));
  return Opened(std::move(file), code, reason);
}

std::unique_ptr<PageSource> OpenTiffBytes(std::string_view bytes, int32_t* code, std::string* reason) {
  auto file = std::make_unique<TiffFile>();
  MemoryFile* memory = file->Memory();
  memory->bytes = bytes;
  file->SetTiff(TIFFClientOpenExt("memory", "rm", memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
                                  MemorySize, NoMap, NoUnmap, file->Options()));
  return Opened(std::move(file), code, reason);
}

}  // namespace converter
