// The decoder's tables. The code table: for each colour and the bits that follow the start of a
// code, what a walk of the colour's tree from its root makes of them, one or two lookups instead
// of a tree step per bit. The run table: the runs of the short codes that follow, several at a
// time. Both made from the trees when the program is compiled.
#pragma once

#include <cstdint>

constexpr uint32_t kLongestWalk = 13;  // the longest code, and the deepest dead end of the trees
// Most codes end within the first lookup's bits; the others take a second lookup of the rest.
constexpr uint32_t kFirstLookupBits = 9;
constexpr uint32_t kSecondLookupBits = kLongestWalk - kFirstLookupBits;

// What a walk ends in: a run length (0 to 2560), or one of these.
constexpr uint32_t kLongestRun = 2560;
constexpr uint32_t kEolMeaning = 2561;
constexpr uint32_t kDeadEndMeaning = 2562;
// Thirteen 0 bits: the fill of an EOL, which takes any number of 0 bits before its 1.
constexpr uint32_t kFillMeaning = 2563;
// A first lookup whose walk goes on: the second lookup's table, counted from this.
constexpr uint32_t kFirstSecondTable = 2564;

// An entry: the bits the walk takes (1 to 13) in bits 0-3; in bit 4 the colour after it (the
// other after a terminating code, white after an EOL, else the same); above them what the walk
// ends in.
struct CodeEntry {
  uint32_t value;

  constexpr uint32_t Bits() const { return value & 15u; }
  constexpr bool BlackAfter() const { return (value >> 4) & 1u; }
  constexpr uint32_t Meaning() const { return value >> 5; }
};

// The first lookups of each colour (white, black) and the second lookups they lead to.
template <uint32_t SecondTables>
struct CodeTablesOf {
  static constexpr uint32_t kFirstEntries = 1u << kFirstLookupBits;

  CodeEntry first[2 * kFirstEntries];  // the white entries, then the black ones
  CodeEntry second[SecondTables][1u << kSecondLookupBits];

  // The first lookup's entries of the colour of the code to come.
  static constexpr uint32_t FirstOf(bool black) { return black ? kFirstEntries : 0; }

  // What the walk of the colour's tree makes of `bits`, the first bit in bit 0; the colour given
  // by its first entries (FirstOf).
  constexpr CodeEntry Lookup(uint32_t colour, uint64_t bits) const {
    CodeEntry entry = first[colour + (bits & (kFirstEntries - 1))];
    if (entry.Meaning() < kFirstSecondTable) return entry;
    return second[entry.Meaning() - kFirstSecondTable]
                 [(bits >> kFirstLookupBits) & ((1u << kSecondLookupBits) - 1)];
  }
};

// The number of second lookups the T.4 trees need.
constexpr uint32_t kSecondCodeTables = 19;

using CodeTables = CodeTablesOf<kSecondCodeTables>;

extern const CodeTables kCodeTables;

// The run table: for each colour and the next kRunLookupBits bits, the runs of as many whole
// codes as they hold in one entry, with the black pixels among them as a ready pattern. Dense
// text is mostly short runs of either colour, about two codes to a lookup.
constexpr uint32_t kRunLookupBits = 11;
// Longer than any line: an entry that takes no code (an EOL, a black run longer than the
// pattern, a code that ends beyond the lookup) passes this many pixels, so the test of the line's room sends
// it to the code table.
constexpr uint32_t kNoRunPixels = 8191;
// The black pixels of an entry lie within this many pixels from its start.
constexpr uint32_t kPatternPixels = 39;

// An entry: the bits its codes take in bits 0-5 (a shift takes them from the entry as it
// stands), the colour after them in bit kRunLookupBits (which selects that colour's entries as
// it stands), all the pixels they pass in bits 12-24, and from bit 25 up the pattern of the
// first kPatternPixels of them, the first pixel in bit 63 (1 = black).
struct RunEntry {
  static_assert(kRunLookupBits >= 6 && kRunLookupBits < 12 && kPatternPixels < 40);
  static constexpr uint64_t kBlackAfterBit = uint64_t{1} << kRunLookupBits;
  static constexpr uint64_t kPatternMask = ~uint64_t{0} << (64 - kPatternPixels);

  uint64_t value;

  // The bits taken (at most kRunLookupBits, below 16).
  constexpr uint32_t Bits() const { return value & 15u; }
  constexpr uint32_t Shift() const { return value & 63u; }  // the same, as a shift count
  constexpr uint32_t Pixels() const { return (value >> 12) & 8191u; }
  constexpr uint64_t Pattern() const { return value & kPatternMask; }
};

struct RunTables {
  static constexpr uint32_t kEntries = 1u << kRunLookupBits;

  RunEntry entries[2 * kEntries];  // the white entries, then the black ones

  // The entries of a colour, and those of the colour after `entry`; looked up with the next
  // kRunLookupBits bits.
  constexpr const RunEntry* Of(bool black) const { return entries + (black ? kEntries : 0); }
  const RunEntry* After(RunEntry entry) const { return entries + (entry.value & RunEntry::kBlackAfterBit); }
};

extern const RunTables kRunTables;
