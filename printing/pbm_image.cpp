#include "printing/pbm_image.h"

#include <algorithm>
#include <cctype>

#include "platform/win/kernel/fresh_memory.h"

namespace printing {

namespace {

constexpr int kLargestSide = 1 << 20;
// Rows are added in steps of about this many bytes, so a cut file costs no more than its data.
constexpr size_t kGrowthBytes = 1 << 20;

bool IsSpace(int c) { return c >= 0 && std::isspace(c); }

// Clears the bits right of `width` in the last byte of each row.
void ClearPadding(PbmImage* image) {
  if (image->width % 8 == 0) return;
  // For width 13, 13 % 8 is 5, so 0xFF is shifted by 3 and the mask 0xF8 keeps the five leftmost
  // pixels.
  const uint8_t keep = static_cast<uint8_t>(0xFF << (8 - image->width % 8));
  for (int y = 0; y < image->height; ++y)
    image->bits[static_cast<size_t>(y + 1) * image->RowBytes() - 1] &= keep;
}

// Adds `bytes` to the end of the rows, their memory mapped at once.
void GrowFresh(std::vector<uint8_t>* bits, size_t bytes) {
  const size_t size = bits->size();
  if (size + bytes > bits->capacity()) bits->reserve(std::max(size + bytes, 2 * bits->capacity()));
  win::MapForWriting(bits->data() + size, bytes);
  bits->resize(size + bytes);
}

}  // namespace

// Pixel x = 10 is in byte 1 of its row under mask 0x80 >> 2 = 0x20. Nothing is checked: x and y
// must lie inside the image and `bits` must already have its full size.
void PbmImage::SetBlack(int x, int y, bool black) {
  uint8_t& byte = bits[static_cast<size_t>(y) * RowBytes() + x / 8];
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = black ? (byte | mask) : (byte & ~mask);
}

PbmImage TurnedHalfway(const PbmImage& image) {
  PbmImage turned;
  turned.width = image.width;
  turned.height = image.height;
  turned.bits.assign(image.bits.size(), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.IsBlack(x, y)) turned.SetBlack(image.width - 1 - x, image.height - 1 - y, true);
    }
  }
  return turned;
}

bool PbmReader::Next(PbmImage* image, std::string* error) {
  error->clear();
  SkipSpaceAndComments();
  // The end of the stream is accepted only after a first image; empty data goes on to Header and
  // is refused as no PBM file.
  if (count_ > 0 && in_.Peek() < 0) return false;
  char kind = 0;
  int width = 0, height = 0;
  if (!Header(&kind, &width, &height, error)) return false;
  image->width = std::min(width, limit_.width);
  // The height grows as rows arrive, so it does not run ahead of the rows held in `bits`.
  image->height = 0;
  image->bits.clear();
  cut_ = width > limit_.width || height > limit_.height;
  if (!(kind == '4' ? RawRows(width, height, image) : PlainRows(width, height, image))) {
    *error = "PBM data cut short";
    return false;
  }
  // A cut inside a byte leaves real pixels right of the new width, and raw data may carry set
  // padding bits; both are cleared here.
  ClearPadding(image);
  ++count_;
  return true;
}

bool PbmReader::Header(char* kind, int* width, int* height, std::string* error) {
  if (in_.Get() != 'P' || (in_.Peek() != '1' && in_.Peek() != '4')) {
    *error = count_ == 0 ? "not a PBM file" : "garbage after image " + std::to_string(count_);
    return false;
  }
  *kind = static_cast<char>(in_.Get());
  if (!Number(width) || !Number(height)) {
    *error = "bad PBM size";
    return false;
  }
  return true;
}

bool PbmReader::Number(int* value) {
  SkipSpaceAndComments();
  long long number = 0;
  int digits = 0;
  // Stopping at kLargestSide keeps a long run of digits from overflowing: 1048575 is accepted,
  // 2000000 is refused.
  while (std::isdigit(in_.Peek()) && number < kLargestSide) {
    number = number * 10 + (in_.Get() - '0');
    ++digits;
  }
  *value = static_cast<int>(number);
  return digits > 0 && number > 0 && number < kLargestSide;
}

bool PbmReader::RawRows(int width, int height, PbmImage* image) {
  // One blank ends the header; the data follows at once.
  if (!IsSpace(in_.Get())) return false;
  const size_t row_bytes = static_cast<size_t>(width + 7) / 8;
  const size_t kept_bytes = static_cast<size_t>(image->RowBytes());
  const int kept_rows = std::min(height, limit_.height);
  const int rows_per_step = static_cast<int>(std::max<size_t>(1, kGrowthBytes / kept_bytes));
  while (image->height < kept_rows) {
    const int rows = std::min(rows_per_step, kept_rows - image->height);
    GrowFresh(&image->bits, rows * kept_bytes);
    uint8_t* at = image->bits.data() + static_cast<size_t>(image->height) * kept_bytes;
    if (kept_bytes == row_bytes) {
      if (in_.Read(at, rows * row_bytes) != rows * row_bytes) return false;
    } else {
      for (int y = 0; y < rows; ++y, at += kept_bytes) {
        if (in_.Read(at, kept_bytes) != kept_bytes ||
            in_.Read(nullptr, row_bytes - kept_bytes) != row_bytes - kept_bytes) {
          return false;
        }
      }
    }
    image->height += rows;
  }
  const size_t skipped = static_cast<size_t>(height - kept_rows) * row_bytes;
  return in_.Read(nullptr, skipped) == skipped;
}

bool PbmReader::PlainRows(int width, int height, PbmImage* image) {
  const size_t kept_bytes = static_cast<size_t>(image->RowBytes());
  for (int y = 0; y < height; ++y) {
    const bool kept = y < limit_.height;
    // New rows start white, so only black pixels need setting below.
    if (kept) image->bits.resize(image->bits.size() + kept_bytes, 0);
    for (int x = 0; x < width; ++x) {
      // A pixel is '0' or '1', blanks between pixels optional.
      SkipSpaceAndComments();
      const int c = in_.Get();
      if (c != '0' && c != '1') return false;
      if (kept && x < image->width && c == '1')
        image->bits[static_cast<size_t>(y) * kept_bytes + x / 8] |= 0x80 >> (x % 8);
    }
    if (kept) ++image->height;
  }
  return true;
}

void PbmReader::SkipSpaceAndComments() {
  for (;;) {
    const int c = in_.Peek();
    if (IsSpace(c)) {
      in_.Get();
    } else if (c == '#') {
      // Peek is asked first so that a comment without a newline ends with the stream.
      while (in_.Peek() >= 0 && in_.Get() != '\n') {
      }
    } else {
      return;
    }
  }
}

}  // namespace printing
