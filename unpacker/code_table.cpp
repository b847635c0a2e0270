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
  const DecodeTree trees[2] = {MakeDecodeTree(RunColour::kWhite), MakeDecodeTree(RunColour::kBlack)};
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

// The runs that the codes at the start of `bits` (kRunLookupBits of them) add to the line, the
// first code in the colour given.
constexpr RunEntry Runs(const CodeTables& codes, bool black, uint32_t bits) {
  uint32_t taken = 0, pixels = 0;
  uint64_t pattern = 0;
  for (;;) {
    const CodeEntry code = codes.Lookup(CodeTables::FirstOf(black), bits >> taken);
    const uint32_t run = code.Meaning();
    if (code.Bits() > kRunLookupBits - taken || run > kLongestRun) break;
    if (black && run > 0) {
      if (pixels + run > kPatternPixels) break;
      pattern |= (~uint64_t{0} << (64 - run)) >> pixels;
    }
    pixels += run;
    taken += code.Bits();
    black = code.BlackAfter();
  }
  if (taken == 0) return {uint64_t{kNoRunPixels} << 12};
  return {pattern | uint64_t{pixels} << 12 | (black ? RunEntry::kBlackAfterBit : 0) | taken};
}

constexpr RunTables MakeRunTables(const CodeTables& codes) {
  RunTables tables{};
  for (uint32_t bits = 0; bits < RunTables::kEntries; ++bits) {
    tables.entries[bits] = Runs(codes, false, bits);
    tables.entries[RunTables::kEntries + bits] = Runs(codes, true, bits);
  }
  return tables;
}

}  // namespace

constexpr CodeTables kCodeTables = Tables();
constexpr RunTables kRunTables = MakeRunTables(kCodeTables);
