#include "unpacker/decode_tree.h"

#include <cstring>

namespace {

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
  DecodeNode Leaf() const {
    for (int run = 0; run < 64; ++run) {
      if (Matches(terminating[run])) return {kRunLeaf, run};
    }
    for (int i = 0; i < kT4MakeupCount; ++i) {
      if (Matches(makeup[i])) return {kRunLeaf, 64 * (i + 1)};
    }
    if (Matches(eol)) return {kEolLeaf, 0};
    return {0, 0};
  }

  bool Matches(const T4Code& code) const { return code.length == depth && code.code == prefix; }

  void Expand(int node) {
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

}  // namespace

int BuildDecodeTree(DecodeTree& tree, const T4Code* terminating, const T4Code* makeup,
                    const T4Code& eol) {
  std::memset(&tree, 0, sizeof tree);
  TreeBuilder builder{tree, terminating, makeup, eol};
  builder.Expand(0);
  tree.nodes[kElevenZerosNode].first = kElevenZerosNode;
  return builder.used;
}

void BuildWhiteTree(DecodeTree& tree) {
  const T4CodeTables& tables = ReversedCodeTables();
  BuildDecodeTree(tree, tables.whiteTerminating, tables.whiteMakeup, tables.eol);
}

void BuildBlackTree(DecodeTree& tree) {
  const T4CodeTables& tables = ReversedCodeTables();
  BuildDecodeTree(tree, tables.blackTerminating, tables.blackMakeup, tables.eol);
}
