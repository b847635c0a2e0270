#include "converter/bmp_source.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "converter/luminance.h"
#include "pack/orv_error_codes.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/little_endian.h"

namespace converter {

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kCoreHeaderBytes = 12;
constexpr size_t kInfoHeaderBytes = 40;
// A run-length coded picture is decoded whole (its rows come bottom-up); so far and no further.
constexpr uint64_t kMaxRlePixels = 64u << 20;

struct Header {
  int32_t width = 0;
  int64_t height = 0;  // negative: rows top-down
  uint16_t bits = 0;
  uint32_t compression = kRgb;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t colours = 0;
  size_t paletteAt = 0;
  size_t paletteEntryBytes = 4;
  std::array<uint32_t, 3> masks{};  // red, green, blue of bit-field pixels
};

// A channel of a bit-field pixel scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t top = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / top;
}

double DotsPerInch(int32_t pels_per_meter) { return pels_per_meter > 0 ? pels_per_meter * 0.0254 : 0; }

class BmpSource : public PageSource {
 public:
  explicit BmpSource(std::string bytes) : bytes_(std::move(bytes)) {}

  // Reads the headers and the palette; 0 or a failure.
  int32_t Open() {
    if (int32_t code = ReadHeader()) return code;
    if (int32_t code = ReadPalette()) return code;
    page_.width = static_cast<uint32_t>(header_.width);
    page_.height = static_cast<uint32_t>(header_.height < 0 ? -header_.height : header_.height);
    page_.xDpi = DotsPerInch(header_.xPelsPerMeter);
    page_.yDpi = DotsPerInch(header_.yPelsPerMeter);
    bilevel_ = header_.bits == 1 && palette_[0] != palette_[1];
    page_.kind = bilevel_ ? PixelKind::kBilevel : PixelKind::kGrey;
    if (int32_t code = CheckSize(page_)) return code;
    stride_ = BmpRowBytes(page_.width, header_.bits);
    bits_at_ = Le32(bytes_, 10);
    if (header_.compression == kRle8 || header_.compression == kRle4) return DecodeRle();
    if (bits_at_ > bytes_.size() || (bytes_.size() - bits_at_) / stride_ < page_.height) {
      return Fail(ecImageDamaged, "the file ends before its last row");
    }
    return 0;
  }

  int32_t NextPage(bool* found, PageInfo* page) override {
    *found = !taken_;
    taken_ = true;
    *page = page_;
    return 0;
  }

  int32_t ReadRow(uint8_t* row) override {
    uint32_t file_row = header_.height < 0 ? row_ : page_.height - 1 - row_;
    ++row_;
    if (!indices_.empty()) {
      const uint8_t* pixels = indices_.data() + static_cast<size_t>(file_row) * page_.width;
      for (uint32_t x = 0; x < page_.width; ++x) row[x] = palette_[pixels[x]];
      return 0;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes_.data()) + bits_at_ + file_row * stride_;
    if (bilevel_) {
      // Bit 1 is black where colour 1 is the darker one.
      uint8_t flip = palette_[1] < palette_[0] ? 0 : 0xFF;
      for (size_t i = 0; i < page_.RowBytes(); ++i) row[i] = data[i] ^ flip;
      return 0;
    }
    for (uint32_t x = 0; x < page_.width; ++x) row[x] = GreyAt(data, x);
    return 0;
  }

 private:
  int32_t ReadHeader() {
    if (bytes_.size() < kFileHeaderBytes + kCoreHeaderBytes)
      return Fail(ecImageDamaged, "the file is cut short");
    uint32_t size = Le32(bytes_, kFileHeaderBytes);
    if (size == kCoreHeaderBytes) {
      header_.width = Le16(bytes_, 18);
      header_.height = static_cast<int16_t>(Le16(bytes_, 20));
      header_.bits = Le16(bytes_, 24);
      header_.paletteEntryBytes = 3;
    } else if (size >= kInfoHeaderBytes && size <= bytes_.size() - kFileHeaderBytes) {
      header_.width = static_cast<int32_t>(Le32(bytes_, 18));
      header_.height = static_cast<int32_t>(Le32(bytes_, 22));
      header_.bits = Le16(bytes_, 28);
      header_.compression = Le32(bytes_, 30);
      header_.xPelsPerMeter = static_cast<int32_t>(Le32(bytes_, 38));
      header_.yPelsPerMeter = static_cast<int32_t>(Le32(bytes_, 42));
      header_.colours = Le32(bytes_, 46);
    } else {
      return Fail(ecBadGraphicsFormat, "an unknown BMP header of " + std::to_string(size) + " bytes");
    }
    header_.paletteAt = kFileHeaderBytes + size;
    if (header_.compression == kBitFields) {
      // The masks follow a 40-byte header, and are part of the larger ones.
      size_t at = kFileHeaderBytes + kInfoHeaderBytes;
      if (at + 12 > bytes_.size()) return Fail(ecImageDamaged, "the file is cut short");
      for (size_t i = 0; i < 3; ++i) header_.masks[i] = Le32(bytes_, at + 4 * i);
      if (size == kInfoHeaderBytes) header_.paletteAt += 12;
    }
    if (header_.width <= 0 || header_.height == 0) return Fail(ecImageDamaged, "the picture has no pixels");
    return Supported()
               ? 0
               : Fail(ecBadGraphicsFormat, std::to_string(header_.bits) + " bits a pixel, compression " +
                                               std::to_string(header_.compression));
  }

  bool Supported() const {
    switch (header_.bits) {
      case 1:
        return header_.compression == kRgb;
      case 4:
        return header_.compression == kRgb || header_.compression == kRle4;
      case 8:
        return header_.compression == kRgb || header_.compression == kRle8;
      case 16:
      case 32:
        return header_.compression == kRgb || header_.compression == kBitFields;
      case 24:
        return header_.compression == kRgb;
      default:
        return false;
    }
  }

  // The palette as grey levels; pixels of more than 8 bits have none.
  int32_t ReadPalette() {
    if (header_.bits > 8) return 0;
    size_t count = header_.colours != 0 && header_.colours < (1u << header_.bits) ? header_.colours
                                                                                  : (1u << header_.bits);
    size_t entry = header_.paletteEntryBytes;
    if (header_.paletteAt > bytes_.size() || (bytes_.size() - header_.paletteAt) / entry < count) {
      return Fail(ecImageDamaged, "the file ends in its palette");
    }
    for (size_t i = 0; i < count; ++i) {
      const auto* bgr = reinterpret_cast<const uint8_t*>(bytes_.data()) + header_.paletteAt + i * entry;
      palette_[i] = Luminance(bgr[2], bgr[1], bgr[0]);
    }
    return 0;
  }

  uint8_t GreyAt(const uint8_t* data, uint32_t x) const {
    switch (header_.bits) {
      case 1:
        return palette_[(data[x / 8] >> (7 - x % 8)) & 1];
      case 4:
        return palette_[(data[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
      case 8:
        return palette_[data[x]];
      case 16: {
        uint32_t pixel = data[2 * x] | data[2 * x + 1] << 8;
        bool fields = header_.compression == kBitFields;
        return Luminance(Channel(pixel, fields ? header_.masks[0] : 0x7C00),
                         Channel(pixel, fields ? header_.masks[1] : 0x03E0),
                         Channel(pixel, fields ? header_.masks[2] : 0x001F));
      }
      case 24:
        return Luminance(data[3 * x + 2], data[3 * x + 1], data[3 * x]);
      default: {  // 32
        uint32_t pixel;
        std::memcpy(&pixel, data + 4 * x, 4);
        if (header_.compression != kBitFields)
          return Luminance(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
        return Luminance(Channel(pixel, header_.masks[0]), Channel(pixel, header_.masks[1]),
                         Channel(pixel, header_.masks[2]));
      }
    }
  }

  // Decodes the run-length coded rows into indices_, rows in file order; pixels the code skips
  // keep colour 0.
  int32_t DecodeRle() {
    if (static_cast<uint64_t>(page_.width) * page_.height > kMaxRlePixels) {
      return Fail(ecImageTooLarge, "the picture is too large to decode");
    }
    indices_.assign(static_cast<size_t>(page_.width) * page_.height, 0);
    const bool nibbles = header_.compression == kRle4;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes_.data());
    size_t at = bits_at_;
    uint32_t x = 0;
    uint32_t y = 0;
    auto put = [&](uint8_t index) {
      if (x < page_.width && y < page_.height) indices_[static_cast<size_t>(y) * page_.width + x] = index;
      ++x;
    };
    while (y < page_.height) {
      if (at + 2 > bytes_.size()) return Fail(ecImageDamaged, "the file ends before its last row");
      uint8_t count = data[at];
      uint8_t value = data[at + 1];
      at += 2;
      if (count > 0) {
        for (int i = 0; i < count; ++i) put(nibbles ? (i % 2 ? value & 0xF : value >> 4) : value);
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (at + 2 > bytes_.size()) return Fail(ecImageDamaged, "the file ends before its last row");
        x += data[at];
        y += data[at + 1];
        at += 2;
      } else {
        size_t literal = nibbles ? (value + 1u) / 2 : value;
        if (at + literal > bytes_.size()) return Fail(ecImageDamaged, "the file ends before its last row");
        for (int i = 0; i < value; ++i)
          put(nibbles ? (i % 2 ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i]);
        at += (literal + 1) / 2 * 2;
      }
    }
    return 0;
  }

  std::string bytes_;
  Header header_;
  PageInfo page_;
  std::array<uint8_t, 256> palette_{};
  bool bilevel_ = false;
  size_t stride_ = 0;
  size_t bits_at_ = 0;
  std::vector<uint8_t> indices_;
  uint32_t row_ = 0;
  bool taken_ = false;
};

}  // namespace

std::unique_ptr<PageSource> OpenBmpBytes(std::string bytes, int32_t* code, std::string* reason) {
  auto source = std::make_unique<BmpSource>(std::move(bytes));
  *code = source->Open();
  if (*code == 0) return source;
  *reason = source->Reason();
  return nullptr;
}

}  // namespace converter
