#include "tests/support/system/ovx_pages.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

#include "ovx/ovx_format.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/pbm_files.h"

namespace test_support {

namespace {

// Reads a value in the host's byte order; copying avoids unaligned access, and a read past the end
// gives zero.
template <typename T>
T At(const std::string& bytes, size_t offset) {
  T value{};
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

OvxFile ParseOvx(const std::string& bytes) {
  OvxFile file;
  if (bytes.size() < 64 || bytes.compare(0, 6, std::string("OVX10\x1A")) != 0) return file;
  file.pageCount = At<uint16_t>(bytes, 32);
  file.dateTime = At<uint32_t>(bytes, 6);
  file.stationField = bytes.substr(10, 21);
  // The first page's position comes from the header instead of being assumed to follow it.
  size_t at = At<uint32_t>(bytes, 34);
  for (int i = 0; i < file.pageCount; ++i) {
    if (at + 16 > bytes.size()) return file;
    OvxPage page;
    page.imageLength = At<uint32_t>(bytes, at);
    page.flags = At<uint16_t>(bytes, at + 4);
    // Each page has a 16-byte header, then records of a 2-byte length and that many bytes. With an
    // image length of 7, records of 2 and 1 data bytes fill it exactly (4 + 3).
    size_t record = at + 16, end = record + page.imageLength;
    if (end > bytes.size()) return file;
    while (record + 2 <= end) {
      uint16_t n = At<uint16_t>(bytes, record);
      if (record + 2 + n > end) return file;
      page.records.push_back(bytes.substr(record + 2, n));
      record += 2 + n;
    }
    // A single leftover byte, too short for a length field, ends the loop above and is caught
    // here.
    if (record != end) return file;
    file.pages.push_back(std::move(page));
    at = end;
  }
  // Trailing bytes make the file invalid. With a page count of zero, the first page's offset must
  // equal the file size.
  file.valid = at == bytes.size();
  return file;
}

PbmImage DecodeWithG3topbm(const OvxPage& page, const std::filesystem::path& dir) {
  std::string g3;
  for (const std::string& record : page.records) g3 += record;
  std::filesystem::path g3_file = dir / "page.g3", pbm_file = dir / "page.pbm";
  std::ofstream(g3_file, std::ios::binary) << g3;
  std::vector<PbmImage> images;
  std::string error;
  // The option is needed because the first bit sent sits in bit 0 of each byte. A failing command,
  // an unreadable result or no image all give an empty image.
  if (RunCommand("g3topbm -reversebits " + g3_file.string() + " > " + pbm_file.string() + " 2>/dev/null") !=
          0 ||
      !ReadPbmFile(pbm_file.string(), &images, &error) || images.empty()) {
    return {};
  }
  return images[0];
}

PbmImage BlankImage(int width, int height) {
  PbmImage image;
  image.width = width;
  image.height = height;
  image.bits.assign(static_cast<size_t>(image.RowBytes()) * height, 0);
  return image;
}

// Equal seeds give equal images, as the generator's sequence is fixed by the C++ standard. Letters
// are 14 pixels wide in steps of 18, words have 2 to 9 of them, and about a third of their pixels
// stay white. An image too small for the margins remains blank.
PbmImage TextLikeImage(int width, int height, unsigned seed) {
  PbmImage image = BlankImage(width, height);
  std::mt19937 random(seed);
  for (int top = 40; top + 24 < height; top += 48) {
    for (int x = 60; x + 16 < width - 60;) {
      int letters = 2 + static_cast<int>(random() % 8);
      for (int l = 0; l < letters && x + 16 < width - 60; ++l, x += 18) {
        for (int y = 0; y < 24; ++y) {
          for (int dx = 0; dx < 14; ++dx) {
            if (random() % 3 != 0) image.SetBlack(x + dx, top + y, true);
          }
        }
      }
      x += 30;
    }
  }
  return image;
}

PbmImage RandomImage(int width, int height, unsigned seed) {
  PbmImage image = BlankImage(width, height);
  std::mt19937 random(seed);
  for (uint8_t& byte : image.bits) byte = static_cast<uint8_t>(random());
  for (int y = 0; y < height; ++y) {
    // The random bytes also fill the bits between the width and the end of the row's last byte;
    // these are cleared to white.
    for (int x = width; x < image.RowBytes() * 8; ++x) image.SetBlack(x, y, false);
  }
  return image;
}

PbmImage AsFaxPage(const PbmImage& image) { return WithWidth(image, kFaxLineWidth); }

PbmImage WithWidth(const PbmImage& image, int width) { return OnPage(image, width, image.height); }

PbmImage OnPage(const PbmImage& image, int width, int height) {
  PbmImage page = BlankImage(width, height);
  for (int y = 0; y < std::min(image.height, height); ++y) {
    for (int x = 0; x < std::min(image.width, width); ++x) page.SetBlack(x, y, image.IsBlack(x, y));
  }
  return page;
}

PbmImage DoubleHeight(const PbmImage& image) {
  PbmImage doubled = BlankImage(image.width, 2 * image.height);
  for (int y = 0; y < doubled.height; ++y) {
    // Halving the row number sends rows 0 and 1 to source row 0, rows 2 and 3 to row 1. Whole rows
    // can be copied because both widths are equal.
    std::copy_n(image.bits.begin() + (y / 2) * image.RowBytes(), image.RowBytes(),
                doubled.bits.begin() + y * doubled.RowBytes());
  }
  return doubled;
}

// The landscape page turned counter-clockwise: the right edge on top, the top edge on the left.
PbmImage TurnedCounterClockwise(const PbmImage& landscape) {
  // The width is rounded up to whole bytes, and the padding comes out on top: a width of 20 gives
  // 24 rows, of which rows 0 to 3 are white and row 4 holds column 19.
  int columns = (landscape.width + 7) / 8 * 8;
  PbmImage page = BlankImage(kFaxLineWidth, columns);
  for (int r = 0; r < columns; ++r) {
    int x = columns - 1 - r;
    for (int p = 0; p < std::min(landscape.height, kFaxLineWidth); ++p) {
      if (x < landscape.width) page.SetBlack(p, r, landscape.IsBlack(x, p));
    }
  }
  return page;
}

// Writes to `where` only on a difference, so it must not be null; sizes are compared first, which
// keeps the pixel loop within both images.
bool SamePixels(const PbmImage& a, const PbmImage& b, std::string* where) {
  if (a.width != b.width || a.height != b.height) {
    *where = "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
             std::to_string(b.width) + "x" + std::to_string(b.height);
    return false;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.IsBlack(x, y) != b.IsBlack(x, y)) {
        *where = "pixel " + std::to_string(x) + "," + std::to_string(y);
        return false;
      }
    }
  }
  return true;
}

}  // namespace test_support
