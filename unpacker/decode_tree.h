// The decoding trees of the T.4 one-dimensional code: one per colour, walked one bit at a time.
#pragma once

#include <cstdint>

#include "ovx/t4_codes.h"

// Interior nodes hold their children's indices; leaves are marked in `first`.
struct DecodeNode {
  int32_t first;   // child for a 0 bit, or kRunLeaf / kEolLeaf; 0 with `second` 0: dead end
  int32_t second;  // child for a 1 bit, or the run length of a run leaf
};

constexpr int32_t kRunLeaf = -1;
constexpr int32_t kEolLeaf = -2;
constexpr int kDecodeTreeNodes = 307;
// The node reached by eleven 0 bits; it loops on further 0 bits so that an EOL takes any fill.
constexpr int kElevenZerosNode = 11;

struct DecodeTree {
  DecodeNode nodes[kDecodeTreeNodes];
};

// Builds `tree` (zero-filled first) from one colour's bit-reversed tables: 64 terminating codes,
// kT4MakeupCount make-up codes and the EOL code. Returns the index of the last node used.
int BuildDecodeTree(DecodeTree& tree, const T4Code* terminating, const T4Code* makeup,
                    const T4Code& eol);

// The white and black trees of the program's reversed code tables.
void BuildWhiteTree(DecodeTree& tree);
void BuildBlackTree(DecodeTree& tree);
