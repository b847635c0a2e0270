#include "converter/pcx_source.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "converter/luminance.h"
#include "pack/orv_error_codes.h"
#include "platform/vcl/little_endian.h"

namespace converter {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 768;  // 256 colours, after the byte 0x0C at the end of the page
constexpr uint32_t kDcxSignature = 0x3ADE68B1;
constexpr size_t kMaxDcxPages = 1023;

// One PCX page within a file: its header, palette and run-length coded rows.
class PcxPage {
 public:
  // Reads the header of the page held in `page`, which must outlive this; 0 or a failure with
  // `*reason`.
  int32_t Open(std::string_view page, PageInfo* info, std::string* reason) {
    data_ = page;
    at_ = kHeaderBytes;
    if (page.size() < kHeaderBytes || page[0] != 0x0A) return Failed(ecImageDamaged, "no PCX header", reason);
    const std::string header(page.substr(0, kHeaderBytes));
    bits_ = static_cast<uint8_t>(header[3]);
    planes_ = static_cast<uint8_t>(header[65]);
    line_bytes_ = Le16(header, 66);
    uint16_t x_min = Le16(header, 4), y_min = Le16(header, 6), x_max = Le16(header, 8),
             y_max = Le16(header, 10);
    if (x_max < x_min || y_max < y_min) return Failed(ecImageDamaged, "the picture has no pixels", reason);
    info->width = x_max - x_min + 1u;
    info->height = y_max - y_min + 1u;
    // Some writers put the picture's size where its resolution belongs.
    uint16_t x_dpi = Le16(header, 12), y_dpi = Le16(header, 14);
    bool size_as_dpi = x_dpi == info->width && y_dpi == info->height;
    info->xDpi = size_as_dpi ? 0 : x_dpi;
    info->yDpi = size_as_dpi ? 0 : y_dpi;
    if (header[2] != 1) return Failed(ecBadGraphicsFormat, "a PCX page that is not run-length coded", reason);
    if (!Supported()) {
      return Failed(ecBadGraphicsFormat,
                    std::to_string(bits_) + " bits in " + std::to_string(planes_) + " planes", reason);
    }
    if (line_bytes_ < (info->width * bits_ + 7) / 8)
      return Failed(ecImageDamaged, "its rows are too short", reason);
    ReadPalette(header);
    // Black and white as they are: a two-colour page with black as colour 0 or 1.
    bilevel_ = bits_ == 1 && planes_ == 1 && palette_[0] != palette_[1];
    info->kind = bilevel_ ? PixelKind::kBilevel : PixelKind::kGrey;
    width_ = info->width;
    scanline_.assign(static_cast<size_t>(line_bytes_) * planes_, 0);
    return 0;
  }

  // Decodes the next row; 0 or ecImageDamaged when the data ends before it.
  int32_t ReadRow(uint8_t* row, std::string* reason) {
    for (size_t i = 0; i < scanline_.size();) {
      if (run_ == 0) {
        if (at_ >= data_.size()) return Failed(ecImageDamaged, "the file ends before its last row", reason);
        uint8_t byte = static_cast<uint8_t>(data_[at_++]);
        run_ = 1;
        if ((byte & 0xC0) == 0xC0) {
          if (at_ >= data_.size()) return Failed(ecImageDamaged, "the file ends before its last row", reason);
          run_ = byte & 0x3F;
          byte = static_cast<uint8_t>(data_[at_++]);
        }
        value_ = byte;
      }
      // A run may go on into the next row.
      size_t n = std::min<size_t>(run_, scanline_.size() - i);
      std::fill_n(scanline_.begin() + static_cast<std::ptrdiff_t>(i), n, value_);
      i += n;
      run_ -= static_cast<uint8_t>(n);
    }
    if (bilevel_) {
      uint8_t flip = palette_[1] < palette_[0] ? 0 : 0xFF;
      for (size_t i = 0; i < (width_ + 7) / 8; ++i) row[i] = scanline_[i] ^ flip;
    } else {
      for (uint32_t x = 0; x < width_; ++x) row[x] = GreyAt(x);
    }
    return 0;
  }

 private:
  static int32_t Failed(int32_t code, const std::string& why, std::string* reason) {
    *reason = why;
    return code;
  }

  bool Supported() const {
    return (bits_ == 1 && (planes_ == 1 || planes_ == 4)) || (bits_ == 4 && planes_ == 1) ||
           (bits_ == 8 && (planes_ == 1 || planes_ == 3));
  }

  // The colours as grey levels: 8-bit pages have theirs at the end of the page, the others in
  // the header. A two-colour page whose header holds none is black on white.
  void ReadPalette(const std::string& header) {
    if (bits_ == 8 && planes_ == 1) {
      if (data_.size() >= kHeaderBytes + kPaletteBytes + 1 &&
          data_[data_.size() - kPaletteBytes - 1] == 0x0C) {
        std::string_view colours = data_.substr(data_.size() - kPaletteBytes);
        for (size_t i = 0; i < 256; ++i) {
          palette_[i] =
              Luminance(static_cast<uint8_t>(colours[3 * i]), static_cast<uint8_t>(colours[3 * i + 1]),
                        static_cast<uint8_t>(colours[3 * i + 2]));
        }
      } else {
        for (size_t i = 0; i < 256; ++i) palette_[i] = static_cast<uint8_t>(i);
      }
      return;
    }
    for (size_t i = 0; i < 16; ++i) {
      palette_[i] =
          Luminance(static_cast<uint8_t>(header[16 + 3 * i]), static_cast<uint8_t>(header[17 + 3 * i]),
                    static_cast<uint8_t>(header[18 + 3 * i]));
    }
    if (bits_ == 1 && planes_ == 1 && palette_[0] == palette_[1]) {
      palette_[0] = 0;
      palette_[1] = 255;
    }
  }

  uint8_t Bit(size_t plane, uint32_t x) const {
    return (scanline_[plane * line_bytes_ + x / 8] >> (7 - x % 8)) & 1;
  }

  uint8_t GreyAt(uint32_t x) const {
    if (bits_ == 8 && planes_ == 3) {
      return Luminance(scanline_[x], scanline_[line_bytes_ + x], scanline_[2u * line_bytes_ + x]);
    }
    if (bits_ == 8) return palette_[scanline_[x]];
    if (bits_ == 4) return palette_[(scanline_[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
    if (planes_ == 4) return palette_[Bit(0, x) | Bit(1, x) << 1 | Bit(2, x) << 2 | Bit(3, x) << 3];
    return palette_[Bit(0, x)];
  }

  std::string_view data_;
  size_t at_ = 0;
  uint8_t bits_ = 0;
  uint8_t planes_ = 0;
  uint16_t line_bytes_ = 0;
  uint32_t width_ = 0;
  bool bilevel_ = false;
  std::array<uint8_t, 256> palette_{};
  std::vector<uint8_t> scanline_;
  uint8_t run_ = 0;
  uint8_t value_ = 0;
};

// The pages of a PCX or DCX file: the byte ranges of its PCX pages, read one after the other.
class PcxSource : public PageSource {
 public:
  explicit PcxSource(std::string bytes) : bytes_(std::move(bytes)) {}

  // Takes the page ranges; 0 or a failure.
  int32_t OpenPcx() {
    pages_.push_back(bytes_);
    return 0;
  }
  int32_t OpenDcx() {
    if (bytes_.size() < 8) return Fail(ecImageDamaged, "the file is cut short");
    std::vector<uint32_t> offsets;
    for (size_t at = 4; at + 4 <= bytes_.size(); at += 4) {
      uint32_t offset = Le32(bytes_, at);
      if (offset == 0) break;
      if (offsets.size() == kMaxDcxPages) return Fail(ecImageDamaged, "its page table does not end");
      if (offset >= bytes_.size()) return Fail(ecImageDamaged, "a page lies beyond the end of the file");
      offsets.push_back(offset);
    }
    for (uint32_t offset : offsets) {
      // A page ends where the next page after it starts, or at the end of the file.
      size_t end = bytes_.size();
      for (uint32_t other : offsets) {
        if (other > offset) end = std::min<size_t>(end, other);
      }
      pages_.push_back(std::string_view(bytes_).substr(offset, end - offset));
    }
    return 0;
  }

  int32_t NextPage(bool* found, PageInfo* page) override {
    *found = next_ < pages_.size();
    if (!*found) return 0;
    std::string reason;
    int32_t code = current_.Open(pages_[next_++], page, &reason);
    if (code == 0) code = CheckSize(*page);
    if (code != 0) *found = false;
    return code == 0 ? 0 : Fail(code, reason.empty() ? Reason() : reason);
  }

  int32_t ReadRow(uint8_t* row) override {
    std::string reason;
    int32_t code = current_.ReadRow(row, &reason);
    return code == 0 ? 0 : Fail(code, reason);
  }

 private:
  std::string bytes_;
  std::vector<std::string_view> pages_;
  size_t next_ = 0;
  PcxPage current_;
};

std::unique_ptr<PageSource> Opened(std::unique_ptr<PcxSource> source, int32_t code, int32_t* result,
                                   std::string* reason) {
  *result = code;
  if (code == 0) return source;
  *reason = source->Reason();
  return nullptr;
}

}  // namespace

bool IsDcx(const std::string& start) { return start.size() >= 4 && Le32(start, 0) == kDcxSignature; }

std::unique_ptr<PageSource> OpenPcxBytes(std::string bytes, int32_t* code, std::string* reason) {
  auto source = std::make_unique<PcxSource>(std::move(bytes));
  int32_t opened = source->OpenPcx();
  return Opened(std::move(source), opened, code, reason);
}

std::unique_ptr<PageSource> OpenDcxBytes(std::string bytes, int32_t* code, std::string* reason) {
  auto source = std::make_unique<PcxSource>(std::move(bytes));
  int32_t opened = source->OpenDcx();
  return Opened(std::move(source), opened, code, reason);
}

}  // namespace converter
