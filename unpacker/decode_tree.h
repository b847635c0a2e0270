// The decoding trees of the T.4 one-dimensional code: one per colour, walked one bit at a time.
// They define what the decoder recognises; the decoder's code table is made from them when the
// program is compiled.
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

namespace decode_tree_detail {

constexpr unsigned kMaxExpandDepth = 12;  // so codes of up to 13 bits are recognised

struct TreeBuilder {
  DecodeTree& tree;
  const T4Code* terminating;
  const T4Code* makeup;
  const T4Code& eol;
  int used = 0;         // index of the last node handed out; the root is 0
  uint16_t prefix = 0;  // bits so far, the first bit in bit 0, as the reversed tables hold them
  unsigned depth = 0;

  // The leaf that the current prefix ends in; a dead end while it is no code yet.
  constexpr DecodeNode Leaf() const {
    for (int run = 0; run < 64; ++run) {
      if (Matches(terminating[run])) return {kRunLeaf, run};
    }
    for (int i = 0; i < kT4MakeupCount; ++i) {
      if (Matches(makeup[i])) return {kRunLeaf, 64 * (i + 1)};
    }
    if (Matches(eol)) return {kEolLeaf, 0};
    return {0, 0};
  }

  constexpr bool Matches(const T4Code& code) const { return code.length == depth && code.code == prefix; }

  constexpr void Expand(int node) {
    // T.4's tables need 268 nodes; the room check guards against any others.
    if (depth > kMaxExpandDepth || used + 2 >= kDecodeTreeNodes) return;
    for (int bit = 0; bit <= 1; ++bit) {
      int child = ++used;
      (bit == 0 ? tree.nodes[node].first : tree.nodes[node].second) = child;
      if (bit == 0) ++depth;
      prefix = static_cast<uint16_t>((prefix & ~(1u << (depth - 1))) | (bit << (depth - 1)));
      DecodeNode leaf = Leaf();
      if (leaf.first < 0) {
        tree.nodes[child] = leaf;
      } else {
        Expand(child);
      }
    }
    prefix = static_cast<uint16_t>(prefix & ~(1u << (depth - 1)));
    --depth;
  }
};

}  // namespace decode_tree_detail

// Builds `tree` (zero-filled first) from one colour's bit-reversed tables: 64 terminating codes,
// kT4MakeupCount make-up codes and the EOL code. Returns the index of the last node used.
constexpr int BuildDecodeTree(DecodeTree& tree, const T4Code* terminating, const T4Code* makeup,
                              const T4Code& eol) {
  tree = DecodeTree{};
  decode_tree_detail::TreeBuilder builder{tree, terminating, makeup, eol};
  builder.Expand(0);
  tree.nodes[kElevenZerosNode].first = kElevenZerosNode;
  return builder.used;
}

enum class RunColour { kWhite, kBlack };

// The tree of one colour of the program's reversed code tables.
constexpr DecodeTree MakeDecodeTree(RunColour colour) {
  const bool white = colour == RunColour::kWhite;
  const T4CodeTables& tables = ReversedCodeTables();
  DecodeTree tree{};
  BuildDecodeTree(tree, white ? tables.whiteTerminating : tables.blackTerminating,
                  white ? tables.whiteMakeup : tables.blackMakeup, tables.eol);
  return tree;
}
