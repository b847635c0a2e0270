/*
 * Checks TBitmap against Pillow: a script writes a small BMP and the RGBA it expects, with the
 * bottom-left colour transparent, and the test feeds the file through ReadData and compares the
 * pixels as hex text. Damaged files must then raise Exception and leave the bitmap empty. The
 * script needs Pillow installed for /usr/bin/python3.
 */
#include "platform/vcl/graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/vcl/exceptions.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using test_support::MakeTempDir;
using test_support::ReadFileBytes;
using test_support::RunCommand;

// Pillow writes a 3 by 2 picture in the mode, and the pixels it reads back, as RGBA bytes in hex.
std::string MakeBmp(const fs::path& dir, const std::string& mode, std::string* expected_hex) {
  // Both files are named after the mode, so the modes can share one directory and the test can
  // read RGB.bmp again later.
  fs::path bmp = dir / (mode + ".bmp"), hex = dir / (mode + ".hex");
  std::string script =
      "from PIL import Image\n"
      "im = Image.new('RGB', (3, 2), (255, 0, 255))\n"  // the bottom-left corner stays magenta
      "im.putpixel((0, 0), (255, 0, 0)); im.putpixel((1, 0), (0, 255, 0)); im.putpixel((2, 1), (0, 0, 255))\n"
      "im = im.convert('" +
      mode + "') if '" + mode +
      "' != 'P' else im.quantize(4)\n"
      "im.save('" +
      bmp.string() +
      "')\n"
      "back = Image.open('" +
      bmp.string() +
      "').convert('RGB')\n"
      "corner = back.getpixel((0, 1))\n"
      "open('" +
      hex.string() +
      "', 'w').write(''.join('%02x%02x%02x%02x' % (p + (0 if p == corner else 255,)) "
      "for p in back.getdata()))\n";
  fs::path script_file = dir / "make.py";
  std::FILE* out = std::fopen(script_file.c_str(), "w");
  std::fputs(script.c_str(), out);
  std::fclose(out);
  // An empty string tells the caller that the script failed; expected_hex is then left as it was.
  if (RunCommand("/usr/bin/python3 " + script_file.string()) != 0) return "";
  *expected_hex = ReadFileBytes(hex);
  return ReadFileBytes(bmp);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char digits[3];
  for (uint8_t byte : bytes) {
    // Two digits and the terminating zero fill the three chars.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

TEST(Graphics, ABitmapShowsThePixelsOfTheFileWithItsCornerColourTransparent) {
  fs::path dir = MakeTempDir("kf-bitmap");
  for (const char* mode : {"RGB", "P", "1"}) {
    std::string expected;
    std::string bytes = MakeBmp(dir, mode, &expected);
    ASSERT_FALSE(bytes.empty()) << "Pillow could not write the " << mode << " bitmap";
    TBitmap bitmap;
    uint32_t length = static_cast<uint32_t>(bytes.size());
    bitmap.ReadData(std::string(reinterpret_cast<const char*>(&length), 4) + bytes);  // as a form stores it
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(Hex(bitmap.ToRgbaWithTransparentCorner()), expected) << mode;
  }
  // Read into memory before the directory goes; the refused variants are cut from it.
  std::string bytes = ReadFileBytes(dir / "RGB.bmp");
  fs::remove_all(dir);
  // In order: no data, a signature without headers, a last row one byte short, and a wrong
  // signature.
  const std::string refused[] = {"", "BM", bytes.substr(0, bytes.size() - 1), "XX" + bytes.substr(2)};
  for (const std::string& data : refused) {
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromBmp(data), Exception);
    EXPECT_TRUE(bitmap.Empty());
  }
  TBitmap bitmap;
  EXPECT_THROW(bitmap.ReadData("\x05\x00\x00\x00" + bytes), Exception);  // the length does not fit
}

}  // namespace
