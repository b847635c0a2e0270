// The decoder's code table: for each colour and the bits that follow the start of a code, what
// a walk of the colour's tree from its root makes of them, one or two lookups instead of a tree
// step per bit. Made from the trees when the program is compiled.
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
// codes as they hold, white, then black, then white again, in one entry. Dense text is mostly
// short runs of either colour, so most lookups take two or three codes.
constexpr uint32_t kRunLookupBits = 12;
// Longer than any line: an entry that takes no code (an EOL, a black make-up code, a code
// that ends beyond the lookup) passes this many pixels, so the test of the line's room sends it
// to the code table.
constexpr uint32_t kNoRunPixels = 8191;
// A black run of an entry ends within the 64 pixels from the start of its byte.
constexpr uint32_t kLastBlackPixel = 57;

// An entry: the bits its codes take in bits 0-3, the black run's length in bits 4-9 and its
// start (the white pixels before it) in bits 10-15, the colour after it in bit 16, all the
// pixels the codes pass from bit 19 up.
struct RunEntry {
  uint32_t value;

  constexpr uint32_t Bits() const { return value & 15u; }
  constexpr uint32_t BlackLength() const { return (value >> 4) & 63u; }
  constexpr uint32_t BlackStart() const { return (value >> 10) & 63u; }
  constexpr bool BlackAfter() const { return (value >> 16) & 1u; }
  constexpr uint32_t Pixels() const { return value >> 19; }
};

struct RunTables {
  static constexpr uint32_t kEntries = 1u << kRunLookupBits;

  RunEntry entries[2 * kEntries];  // the white entries, then the black ones

  static constexpr uint32_t FirstOf(bool black) { return black ? kEntries : 0; }
  // The entries of the colour after `entry`.
  static constexpr uint32_t FirstAfter(RunEntry entry) { return (entry.value >> 16 & 1u) << kRunLookupBits; }

  RunEntry Lookup(uint32_t colour, uint64_t bits) const { return entries[colour + (bits & (kEntries - 1))]; }
};

extern const RunTables kRunTables;
