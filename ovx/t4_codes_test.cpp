/*
 * Checks the T.4 code tables in both bit orders: codes are spelled out as bit strings to show that
 * no code of a colour begins another, and the reversed tables are compared with the standard ones.
 */
#include "ovx/t4_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Bits(const T4Code& code) {
  std::string bits;
  for (int i = code.length - 1; i >= 0; --i) bits += ((code.code >> i) & 1) ? '1' : '0';
  return bits;
}

// A Modified Huffman table must be prefix-free within one colour, EOL included.
void ExpectPrefixFree(const T4Code* terminating, const T4Code* makeup) {
  std::set<std::string> codes;
  for (int i = 0; i < 64; ++i) codes.insert(Bits(terminating[i]));
  for (int i = 0; i < kT4MakeupCount; ++i) codes.insert(Bits(makeup[i]));
  codes.insert(Bits(StandardCodeTables().eol));
  // The set swallows duplicates and the loop below skips equal strings, so only this size, 64 + 40
  // + 1 = 105, shows that all codes differ.
  ASSERT_EQ(codes.size(), 64u + kT4MakeupCount + 1);
  for (const std::string& a : codes) {
    for (const std::string& b : codes) {
      if (a != b) {
        EXPECT_NE(b.rfind(a, 0), 0u) << a << " is a prefix of " << b;
      }
    }
  }
}

TEST(T4Codes, EachColourIsPrefixFree) {
  const T4CodeTables& t = StandardCodeTables();
  ExpectPrefixFree(t.whiteTerminating, t.whiteMakeup);
  ExpectPrefixFree(t.blackTerminating, t.blackMakeup);
}

TEST(T4Codes, ReversedTablesHoldTheFirstBitAsBitZero) {
  const T4CodeTables& standard = StandardCodeTables();
  const T4CodeTables& reversed = ReversedCodeTables();
  // Entry i codes the run 64 * (i + 1), so entry 26 is 64 * 27 = 1728.
  EXPECT_EQ(Bits(standard.whiteMakeup[26]), "010011011");  // 1728 white
  EXPECT_EQ(reversed.whiteMakeup[26].code, 0b110110010);
  // The single 1 that ends the 12 bits moves to bit 11; with the fill it ends 16 bits and moves to
  // bit 15.
  EXPECT_EQ(reversed.eol.code, 0x800);
  EXPECT_EQ(reversed.fillEol.code, 0x8000);
  EXPECT_EQ(&reversed, &ReversedCodeTables());  // built once
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(ReverseBits(reversed.blackTerminating[i].code, reversed.blackTerminating[i].length),
              standard.blackTerminating[i].code);
  }
}

}  // namespace
