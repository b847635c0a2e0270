// The T.4 one-dimensional (Modified Huffman) code tables shared by the coder and the decoder.
// They are written with the first transmitted bit as the most significant bit of the code and
// turned, at compile time, into the form in which the first bit is the least significant bit.
#pragma once

#include <cstdint>

struct T4Code {
  uint16_t code;
  uint16_t length;  // bits
};

constexpr int kT4MakeupCount = 40;  // 64 to 1728 of the colour, then 1792 to 2560 of both

struct T4CodeTables {
  T4Code whiteTerminating[64];
  T4Code whiteMakeup[kT4MakeupCount];  // entry i codes the run 64 * (i + 1)
  T4Code blackTerminating[64];
  T4Code blackMakeup[kT4MakeupCount];
  T4Code eol;      // 000000000001
  T4Code fillEol;  // four fill bits and the end-of-line code: 0000000000000001
};

// `code` of `length` bits with its bit order reversed.
constexpr uint16_t ReverseBits(uint16_t code, unsigned length) {
  uint16_t reversed = 0;
  for (unsigned i = 0; i < length; ++i) {
    reversed = static_cast<uint16_t>((reversed << 1) | ((code >> i) & 1));
  }
  return reversed;
}

namespace t4_codes_detail {

// A code in the standard's notation: its bits, first transmitted bit first.
constexpr T4Code C(const char* bits) {
  T4Code code{0, 0};
  for (; *bits; ++bits, ++code.length) code.code = static_cast<uint16_t>((code.code << 1) | (*bits - '0'));
  return code;
}

#define KF_T4_EXTENDED_MAKEUP                                                                        \
  C("00000001000"), C("00000001100"), C("00000001101"), C("000000010010"), C("000000010011"),        \
      C("000000010100"), C("000000010101"), C("000000010110"), C("000000010111"), C("000000011100"), \
      C("000000011101"), C("000000011110"), C("000000011111")

inline constexpr T4CodeTables kStandardTables = {
    // White terminating codes, runs 0 to 63.
    {C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),     C("1110"),
     C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),    C("001000"),   C("000011"),
     C("110100"),   C("110101"),   C("101010"),   C("101011"),   C("0100111"),  C("0001100"),  C("0001000"),
     C("0010111"),  C("0000011"),  C("0000100"),  C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),
     C("0011000"),  C("00000010"), C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"),
     C("00010100"), C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
     C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"), C("00001011"),
     C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"), C("00100101"), C("01011000"),
     C("01011001"), C("01011010"), C("01011011"), C("01001010"), C("01001011"), C("00110010"), C("00110011"),
     C("00110100")},
    // White make-up codes, runs 64 to 1728, then the shared extended codes.
    {C("11011"),     C("10010"),     C("010111"),    C("0110111"),         C("00110110"),  C("00110111"),
     C("01100100"),  C("01100101"),  C("01101000"),  C("01100111"),        C("011001100"), C("011001101"),
     C("011010010"), C("011010011"), C("011010100"), C("011010101"),       C("011010110"), C("011010111"),
     C("011011000"), C("011011001"), C("011011010"), C("011011011"),       C("010011000"), C("010011001"),
     C("010011010"), C("011000"),    C("010011011"), KF_T4_EXTENDED_MAKEUP},
    // Black terminating codes, runs 0 to 63.
    {C("0000110111"),   C("010"),          C("11"),           C("10"),           C("011"),
     C("0011"),         C("0010"),         C("00011"),        C("000101"),       C("000100"),
     C("0000100"),      C("0000101"),      C("0000111"),      C("00000100"),     C("00000111"),
     C("000011000"),    C("0000010111"),   C("0000011000"),   C("0000001000"),   C("00001100111"),
     C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),  C("00000010111"),
     C("00000011000"),  C("000011001010"), C("000011001011"), C("000011001100"), C("000011001101"),
     C("000001101000"), C("000001101001"), C("000001101010"), C("000001101011"), C("000011010010"),
     C("000011010011"), C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"),
     C("000001101100"), C("000001101101"), C("000011011010"), C("000011011011"), C("000001010100"),
     C("000001010101"), C("000001010110"), C("000001010111"), C("000001100100"), C("000001100101"),
     C("000001010010"), C("000001010011"), C("000000100100"), C("000000110111"), C("000000111000"),
     C("000000100111"), C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
     C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111")},
    // Black make-up codes, runs 64 to 1728, then the shared extended codes.
    {C("0000001111"),    C("000011001000"),  C("000011001001"),    C("000001011011"),  C("000000110011"),
     C("000000110100"),  C("000000110101"),  C("0000001101100"),   C("0000001101101"), C("0000001001010"),
     C("0000001001011"), C("0000001001100"), C("0000001001101"),   C("0000001110010"), C("0000001110011"),
     C("0000001110100"), C("0000001110101"), C("0000001110110"),   C("0000001110111"), C("0000001010010"),
     C("0000001010011"), C("0000001010100"), C("0000001010101"),   C("0000001011010"), C("0000001011011"),
     C("0000001100100"), C("0000001100101"), KF_T4_EXTENDED_MAKEUP},
    C("000000000001"),
    C("0000000000000001"),
};

#undef KF_T4_EXTENDED_MAKEUP

constexpr void ReverseTable(T4Code* codes, int count) {
  for (int i = 0; i < count; ++i) codes[i].code = ReverseBits(codes[i].code, codes[i].length);
}

constexpr T4CodeTables MakeReversedTables() {
  T4CodeTables tables = kStandardTables;
  ReverseTable(tables.whiteTerminating, 64);
  ReverseTable(tables.whiteMakeup, kT4MakeupCount);
  ReverseTable(tables.blackTerminating, 64);
  ReverseTable(tables.blackMakeup, kT4MakeupCount);
  ReverseTable(&tables.eol, 1);
  ReverseTable(&tables.fillEol, 1);
  return tables;
}

inline constexpr T4CodeTables kReversedTables = MakeReversedTables();

}  // namespace t4_codes_detail

// The tables as the standard writes them, first bit most significant.
constexpr const T4CodeTables& StandardCodeTables() { return t4_codes_detail::kStandardTables; }

// The tables with every code reversed within its length, so that the first bit is bit 0.
constexpr const T4CodeTables& ReversedCodeTables() { return t4_codes_detail::kReversedTables; }
