/*
 * Checks the row packing in two ways. A table pairs chosen rows with their exact packed bytes,
 * covering the 128-byte packet limit and the single byte a long repeat can leave over. Then random
 * rows go through both the real packing and a plain byte-by-byte model of the same rule, and the
 * two outputs must be identical.
 */
#include "unpacker/packbits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Allocates the room the packing asks for, slack included, then cuts the buffer to the returned
// length so that comparisons see packed bytes alone.
Bytes Pack(const Bytes& row) {
  Bytes packed(2 * row.size() + kPackBitsSlack);
  packed.resize(PackBitsRow(row.data(), static_cast<uint32_t>(row.size()), packed.data()));
  return packed;
}

Bytes Counting(int from, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(from + i));
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A repeat of n bytes has the header 1 - n, a literal packet n - 1. So 216 zeros split into 128
// (0x81) and 88 (0xA9), and 216 different bytes into 0x7F and 0x57.
TEST(PackBits, PacksRowsPacketByPacket) {
  struct Case {
    const char* name;
    Bytes row;
    Bytes packed;
  } cases[] = {
      {"216 zero bytes", Bytes(216, 0), {0x81, 0x00, 0xA9, 0x00}},
      {"216 different bytes", Counting(0, 216), Join({{0x7F}, Counting(0, 128), {0x57}, Counting(128, 88)})},
      {"a repeat, then literals", {0x00, 0x00, 0x01, 0x02}, {0xFF, 0x00, 0x01, 0x01, 0x02}},
      {"a literal after a repeat starts a new packet",
       {0x01, 0x05, 0x05, 0x02},
       {0x00, 0x01, 0xFF, 0x05, 0x00, 0x02}},
      {"129 equal bytes leave one literal", Bytes(129, 0xFF), {0x81, 0xFF, 0x00, 0xFF}},
      {"the byte a repeat leaves joins the literals after it",
       Join({Bytes(129, 0), {1, 2}}),
       {0x81, 0x00, 0x02, 0x00, 0x01, 0x02}},
      {"the byte a repeat leaves before another repeat",
       Join({Bytes(257, 5), {7, 7}}),
       {0x81, 5, 0x81, 5, 0x00, 5, 0xFF, 7}},
      {"a row of one byte", {0x42}, {0x00, 0x42}},
      {"a word of white", {0x00, 0x00}, {0xFF, 0x00}},
      {"alternating pairs double in size", {1, 1, 2, 3, 3, 4}, {0xFF, 1, 0x00, 2, 0xFF, 3, 0x00, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pack(c.row), c.packed) << c.name;
}

// The packing rule byte by byte: a byte equal to the next starts a repeat packet (up to 128
// bytes), any other byte goes into the literal packet in progress (up to 128 bytes).
Bytes PackByteByByte(const Bytes& row) {
  Bytes packed;
  // Index of the open literal packet's count byte, SIZE_MAX when none is open; an index stays
  // valid when the vector grows.
  size_t literal = SIZE_MAX;
  for (size_t i = 0; i < row.size();) {
    if (i + 1 < row.size() && row[i] == row[i + 1]) {
      size_t run = 1;
      while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
      packed.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      packed.push_back(row[i]);
      // A repeat closes the literal packet, so the next single byte needs a header of its own.
      literal = SIZE_MAX;
      i += run;
      continue;
    }
    // A count byte of 127 already stands for 128 bytes, so the next literal opens a new packet.
    if (literal != SIZE_MAX && packed[literal] < 127) {
      ++packed[literal];
    } else {
      literal = packed.size();
      packed.push_back(0);
    }
    packed.push_back(row[i++]);
  }
  return packed;
}

TEST(PackBits, AgreesWithTheRuleByteByByteOnMixedRows) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    Bytes row(1 + random() % 300);
    // Stretches of literals, of repeats and of noise, as text rows have them.
    for (size_t i = 0; i < row.size(); ++i) {
      // A quarter of the bytes are random; after the first byte, about half copy the one before
      // and the rest are 0.
      row[i] =
          (random() % 4 == 0) ? static_cast<uint8_t>(random()) : (i > 0 && random() % 3 ? row[i - 1] : 0);
    }
    ASSERT_EQ(Pack(row), PackByteByByte(row)) << trial;
  }
}

}  // namespace
