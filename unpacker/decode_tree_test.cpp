#include "unpacker/decode_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Walks the tree along the code's bits, first bit first; the node where the walk ends.
DecodeNode Walk(const DecodeTree& tree, const T4Code& standard_code) {
  int position = 0;
  for (int i = standard_code.length - 1; i >= 0; --i) {
    const DecodeNode& node = tree.nodes[position];
    position = ((standard_code.code >> i) & 1) ? node.second : node.first;
    // A leaf or a dead end has `first` at 0 or below, so the walk stops there even when bits
    // remain; following a leaf's -1 would index outside the nodes.
    if (tree.nodes[position].first <= 0) return tree.nodes[position];
  }
  return tree.nodes[position];
}

struct Colour {
  const char* name;
  RunColour colour;
  const T4Code* terminating;
  const T4Code* makeup;
};

class DecodeTreeTest : public ::testing::TestWithParam<Colour> {};

TEST_P(DecodeTreeTest, EveryCodeOfTheColourEndsInItsLeaf) {
  const DecodeTree tree = MakeDecodeTree(GetParam().colour);
  for (int run = 0; run < 64; ++run) {
    DecodeNode leaf = Walk(tree, GetParam().terminating[run]);
    EXPECT_EQ(leaf.first, kRunLeaf) << run;
    EXPECT_EQ(leaf.second, run);
  }
  for (int i = 0; i < kT4MakeupCount; ++i) {
    DecodeNode leaf = Walk(tree, GetParam().makeup[i]);
    EXPECT_EQ(leaf.first, kRunLeaf) << i;
    EXPECT_EQ(leaf.second, 64 * (i + 1));
  }
  DecodeNode eol = Walk(tree, StandardCodeTables().eol);
  EXPECT_EQ(eol.first, kEolLeaf);
  EXPECT_EQ(eol.second, 0);
}

TEST_P(DecodeTreeTest, UsesTheNodeNumbersOfAPreOrderBuild) {
  const T4CodeTables& tables = ReversedCodeTables();
  const bool white = GetParam().colour == RunColour::kWhite;
  DecodeTree tree;
  int used = BuildDecodeTree(tree, white ? tables.whiteTerminating : tables.blackTerminating,
                             white ? tables.whiteMakeup : tables.blackMakeup, tables.eol);
  EXPECT_EQ(used, 268);  // of the 307 nodes
  for (int zeros = 1; zeros <= 10; ++zeros) EXPECT_EQ(tree.nodes[zeros - 1].first, zeros);
  EXPECT_EQ(tree.nodes[kElevenZerosNode].first, kElevenZerosNode);
  EXPECT_EQ(tree.nodes[tree.nodes[kElevenZerosNode].second].first, kEolLeaf);
}

TEST_P(DecodeTreeTest, ThirteenBitsThatAreNoCodeEndInADeadEnd) {
  const DecodeTree tree = MakeDecodeTree(GetParam().colour);
  DecodeNode end = Walk(tree, {0b0000000010000, 13});
  EXPECT_EQ(end.first, 0);
  EXPECT_EQ(end.second, 0);
}

const T4CodeTables& Standard() { return StandardCodeTables(); }

INSTANTIATE_TEST_SUITE_P(Colours, DecodeTreeTest,
                         ::testing::Values(Colour{"white", RunColour::kWhite, Standard().whiteTerminating,
                                                  Standard().whiteMakeup},
                                           Colour{"black", RunColour::kBlack, Standard().blackTerminating,
                                                  Standard().blackMakeup}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
