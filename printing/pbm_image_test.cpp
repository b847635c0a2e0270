#include "printing/pbm_image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/pbm_files.h"

namespace printing {

namespace {

using test_support::RandomImage;

std::string RawPbm(const std::vector<PbmImage>& images) {
  std::string data;
  for (const PbmImage& image : images) {
    data += "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    data.append(image.bits.begin(), image.bits.end());
  }
  return data;
}

// Black is written with a blank after it and white without, so one image covers both spacings; the
// comment line tests skipping inside the header.
std::string PlainPbm(const PbmImage& image) {
  std::string data =
      "P1\n# plain\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) data += image.IsBlack(x, y) ? "1 " : "0";
    data += "\n";
  }
  return data;
}

// The top-left corner of an image.
PbmImage Corner(const PbmImage& image, int width, int height) {
  // The buffer starts at zero and only pixels inside the corner are set, so the padding bits are
  // clear, as the reader leaves them.
  PbmImage corner{width, height, std::vector<uint8_t>(static_cast<size_t>((width + 7) / 8) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) corner.SetBlack(x, y, image.IsBlack(x, y));
  }
  return corner;
}

void ExpectSame(const PbmImage& actual, const PbmImage& expected) {
  std::string where;
  EXPECT_TRUE(test_support::SamePixels(actual, expected, &where)) << where;
  EXPECT_EQ(actual.bits, expected.bits);  // padding bits are white too
}

TEST(PbmReaderTest, ReadsRawAndPlainImagesOneAfterTheOther) {
  const PbmImage first = RandomImage(13, 5, 1), second = RandomImage(64, 3, 2);
  const std::string data = RawPbm({first}) + PlainPbm(second) + RawPbm({first}) + "\n# end\n";
  std::vector<PbmImage> images;
  std::string error;
  ASSERT_TRUE(test_support::ParsePbm(data, &images, &error)) << error;
  ASSERT_EQ(images.size(), 3u);
  ExpectSame(images[0], Corner(first, 13, 5));
  ExpectSame(images[1], second);
  ExpectSame(images[2], Corner(first, 13, 5));
}

TEST(PbmReaderTest, BadDataGivesItsReason) {
  const struct {
    std::string data;
    std::string error;
  } cases[] = {
      {"", "not a PBM file"},
      {"P5 1 1 255\n\x01", "not a PBM file"},
      {"P4 0 8\n", "bad PBM size"},
      {"P4 8\n", "bad PBM size"},
      {"P4 2000000 1\n", "bad PBM size"},
      {"P4 16 2\n\x01\x02\x03", "PBM data cut short"},
      {"P1 2 2 0 1 1", "PBM data cut short"},
      {"P1 1 1 1 P2", "garbage after image 1"},
      // A header that claims a terabit: only what is there is ever held.
      {"P4\n1048575 1048575\n" + std::string(4096, '\xFF'), "PBM data cut short"},
      {"P1\n1048575 1048575\n" + std::string(4096, '1'), "PBM data cut short"},
  };
  for (const auto& c : cases) {
    std::vector<PbmImage> images;
    std::string error;
    EXPECT_FALSE(test_support::ParsePbm(c.data, &images, &error)) << c.data;
    EXPECT_EQ(error, c.error) << c.data;
  }
}

TEST(PbmReaderTest, AnImageOverTheLimitIsCutAndTheNextOneReadWhole) {
  const PbmImage large = RandomImage(100, 40, 3), small = RandomImage(9, 2, 4);
  for (const std::string& data : {RawPbm({large, small}), PlainPbm(large) + PlainPbm(small)}) {
    ByteStream in(data);
    // Each 100-pixel raw row is 13 bytes, of which 3 are kept and 10 skipped, and the last 10 rows
    // are dropped. Width 21 ends inside a byte, so the padding must be cleared too.
    PbmReader reader(in, {21, 30});
    PbmImage image;
    std::string error;
    ASSERT_TRUE(reader.Next(&image, &error)) << error;
    EXPECT_TRUE(reader.Cut());
    ExpectSame(image, Corner(large, 21, 30));
    ASSERT_TRUE(reader.Next(&image, &error)) << error;
    // The flag belongs to the last image alone, so a small image after a cut one resets it.
    EXPECT_FALSE(reader.Cut());
    ExpectSame(image, Corner(small, 9, 2));
    EXPECT_FALSE(reader.Next(&image, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(reader.Count(), 2);
  }
}

TEST(PbmReaderTest, AStreamThatTricklesGivesTheSameImages) {
  const PbmImage wide = RandomImage(300, 50, 5), narrow = RandomImage(5, 7, 6);
  const std::string data = RawPbm({wide, narrow});
  // Tiny steps split headers and rows across reads. The limit adds skipping: 25 of the 38 bytes in
  // a wide row are kept, and 10 rows are passed over.
  for (size_t step : {1, 7, 4096}) {
    size_t at = 0;
    ByteStream in(
        [&](uint8_t* buffer, size_t size) {
          const size_t n = std::min({size, step, data.size() - at});
          std::copy_n(data.data() + at, n, buffer);
          at += n;
          return static_cast<std::ptrdiff_t>(n);
        },
        1024);
    PbmReader reader(in, {200, 40});
    PbmImage image;
    std::string error;
    ASSERT_TRUE(reader.Next(&image, &error)) << error;
    ExpectSame(image, Corner(wide, 200, 40));
    ASSERT_TRUE(reader.Next(&image, &error)) << error;
    ExpectSame(image, Corner(narrow, 5, 7));
    EXPECT_FALSE(reader.Next(&image, &error)) << step;
    EXPECT_EQ(error, "");
  }
}

TEST(PbmReaderTest, AFailingStreamEndsInCutShortData) {
  int calls = 0;
  ByteStream in([&calls](uint8_t* buffer, size_t) {
    // The first call delivers the header and one of four one-byte rows; the next one fails. The
    // reader sees only missing data, while the stream remembers the failure.
    if (calls++ > 0) return std::ptrdiff_t{-1};
    std::copy_n("P4 8 4\n\x01", 8, buffer);
    return std::ptrdiff_t{8};
  });
  PbmReader reader(in);
  PbmImage image;
  std::string error;
  EXPECT_FALSE(reader.Next(&image, &error));
  EXPECT_EQ(error, "PBM data cut short");
  EXPECT_TRUE(in.Failed());
}

}  // namespace

}  // namespace printing
