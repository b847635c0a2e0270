#include "unpacker/code_table.h"

#include "unpacker/decode_tree.h"

namespace {

constexpr CodeEntry Entry(bool black, uint32_t meaning, uint32_t bits) {
  const bool black_after = meaning < 64 ? !black : black && meaning != kEolMeaning;
  return {meaning << 5 | static_cast<uint32_t>(black_after) << 4 | bits};
}

// The walk from the root of the colour's tree along `bits`, first bit in bit 0, as far as it
// goes in `most` bits; taking all of them without an end gives kFillMeaning.
constexpr CodeEntry Walk(const DecodeTree& tree, bool black, uint32_t bits, uint32_t most) {
  int32_t position = 0;
  for (uint32_t taken = 1; taken <= most; ++taken, bits >>= 1) {
    position = (bits & 1) ? tree.nodes[position].second : tree.nodes[position].first;
    const DecodeNode& node = tree.nodes[position];
    if (node.first > 0) continue;  // inside a code, or in the fill that loops on eleven 0 bits
    uint32_t meaning = node.first == kEolLeaf   ? kEolMeaning
                       : node.first == kRunLeaf ? static_cast<uint32_t>(node.second)
                                                : kDeadEndMeaning;
    return Entry(black, meaning, taken);
  }
  return Entry(black, kFillMeaning, most);
}

// The tables with room for `SecondTables` second lookups; the number the trees need in *needed.
template <uint32_t SecondTables>
constexpr CodeTablesOf<SecondTables> MakeCodeTables(uint32_t* needed) {
  CodeTablesOf<SecondTables> tables{};
  const DecodeTree trees[2] = {MakeDecodeTree(true), MakeDecodeTree(false)};
  uint32_t used = 0;
  for (int colour = 0; colour < 2; ++colour) {
    for (uint32_t bits = 0; bits < (1u << kFirstLookupBits); ++bits) {
      CodeEntry entry = Walk(trees[colour], colour == 1, bits, kFirstLookupBits);
      if (entry.Meaning() == kFillMeaning) {  // no end within the first bits: a second lookup
        if (used < SecondTables) {
          for (uint32_t rest = 0; rest < (1u << kSecondLookupBits); ++rest) {
            tables.second[used][rest] =
                Walk(trees[colour], colour == 1, bits | rest << kFirstLookupBits, kLongestWalk);
          }
        }
        entry = Entry(colour == 1, kFirstSecondTable + used, kFirstLookupBits);
        ++used;
      }
      tables.first[CodeTablesOf<SecondTables>::FirstOf(colour == 1) + bits] = entry;
    }
  }
  *needed = used;
  return tables;
}

constexpr uint32_t SecondTablesNeeded() {
  uint32_t needed = 0;
  MakeCodeTables<1>(&needed);
  return needed;
}

static_assert(SecondTablesNeeded() == kSecondCodeTables);

constexpr CodeTables Tables() {
  uint32_t needed = 0;
  return MakeCodeTables<kSecondCodeTables>(&needed);
}

}  // namespace

constexpr CodeTables kCodeTables = Tables();
