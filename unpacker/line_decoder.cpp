#include "unpacker/line_decoder.h"

#include <algorithm>
#include <cstring>

#include "unpacker/code_table.h"
#include "unpacker/line_output.h"

namespace {

constexpr uint32_t kNarrowLineBytes = 216;  // 1728 pixels
constexpr uint32_t kWideLineBytes = 256;    // 2048 pixels
constexpr uint32_t kEolFillKept = 11;       // 0 bits of a long fill kept: the tree's loop node

uint64_t LowBits(uint32_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

// Sets the pixels [start, start + run) of the line to 1 (black). A short run is one OR of a
// 64-bit word, which the line buffer's slack leaves room for.
inline void FillBlack(uint8_t* line, uint32_t start, uint32_t run) {
  uint32_t first = start / 8, offset = start % 8;
  if (offset + run <= 64) {
    uint64_t word;
    std::memcpy(&word, line + first, sizeof word);
    uint64_t mask = (~uint64_t{0} >> offset) & ~(run + offset == 64 ? 0 : ~uint64_t{0} >> (offset + run));
    word |= __builtin_bswap64(mask);
    std::memcpy(line + first, &word, sizeof word);
    return;
  }
  uint32_t last = (start + run - 1) / 8;
  line[first] |= static_cast<uint8_t>(0xFF >> offset);
  std::memset(line + first + 1, 0xFF, last - first - 1);
  line[last] |= static_cast<uint8_t>(0xFF << (7 - (start + run - 1) % 8));
}

// Puts the entry's runs into the line at `pixel`, whose byte there holds `held` so far, with one
// store and no load, so that no run waits for the one before it to reach memory: the line
// beyond `pixel` is white. Returns the byte at the new position.
inline uint8_t PutRuns(uint8_t* line, uint32_t pixel, uint8_t held, RunEntry entry) {
  const uint32_t offset = pixel % 8;
  const uint64_t window = uint64_t{held} << 56 | entry.Pattern() >> offset;  // the byte of `pixel` on
  const uint64_t bytes = __builtin_bswap64(window);
  std::memcpy(line + pixel / 8, &bytes, sizeof bytes);
  const uint32_t next_byte = (offset + entry.Pixels()) / 8;
  return next_byte < 8 ? static_cast<uint8_t>(window << (8 * next_byte) >> 56) : 0;
}

// Clears the bytes the line touched, its last partial byte too: a dropped line must leave no
// black pixel behind for the next one.
void ResetLine(UnpackState& state, uint32_t end) {
  std::memset(state.lineBuffer, 0, (end + 7) / 8);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
}

// Ends the line at `end` pixels: an accepted line (216 or 256 whole bytes) is finished, any
// other dropped.
int32_t EndLine(UnpackState& state, uint32_t end) {
  int32_t result = 0;
  state.lineBytePosition = end / 8;
  state.lineBitPosition = end % 8;
  if (end / 8 == kNarrowLineBytes || end / 8 == kWideLineBytes) result = FinishLine(state);
  ResetLine(state, end);
  return result;
}

}  // namespace

void ResetLineDecoder(UnpackState& state, LineDecoder& decoder) {
  std::memset(state.lineBuffer, 0, kLineBufferBytes);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
  decoder = LineDecoder{0, 0, false, false, 0, true};
}

int32_t DecodeBytes(UnpackState& state, LineDecoder& decoder, const uint8_t* bytes, uint32_t count) {
  const uint8_t* next = bytes;
  const uint8_t* const end = bytes + count;
  uint64_t bits = decoder.bits;
  uint32_t have = decoder.bitCount;  // bits in `bits`
  // Bits decoded so far, counted from the first bit of `bytes` (negative: held from before).
  auto decoded = [&] { return (next - bytes) * 8 - int64_t{have}; };
  int64_t stop = int64_t{count} * 8;  // the end of the bits that may be decoded
  bool stopping = false;              // an EOL has set `stop` to the end of its byte
  uint8_t* const line = state.lineBuffer;
  uint32_t pixel = state.lineBytePosition * 8 + state.lineBitPosition;
  bool black = decoder.black;
  bool skip_mode = decoder.skipMode;
  uint32_t eols = decoder.consecutiveEols;
  bool no_eol_yet = decoder.noEolSeenYet;
  // Tops `bits` up to at least 56 bits while the bytes last: eight at a time where eight remain.
  auto refill = [&] {
    if (end - next >= 8) {
      uint64_t word;
      std::memcpy(&word, next, sizeof word);
      bits |= word << have;
      next += (63 - have) / 8;
      have |= 56;
      return;
    }
    while (have <= 56 && next < end) {
      bits |= uint64_t{*next++} << have;
      have += 8;
    }
  };
  // Puts a run into the line unless it is not taken (before the page's first EOL, or past the
  // line buffer, which leaves the colour as it was).
  auto put_run = [&](CodeEntry entry) {
    const uint32_t run = entry.Meaning();
    eols = 0;
    if (no_eol_yet || pixel / 8 + run / 8 >= kLinePixelBytes) return;
    if (black && run > 0) FillBlack(line, pixel, run);
    pixel += run;
    black = entry.BlackAfter();
  };
  // The runs of a line, several codes a lookup, four lookups of at most kRunLookupBits bits to a
  // refill of at least 56 up to the last bytes. Only runs that the line has room for, after the page's
  // first EOL, and only bits taken from the input.
  auto next_runs = [&](const RunEntry*& runs, uint8_t& held) {
    const RunEntry entry = runs[bits & (RunTables::kEntries - 1)];
    if (entry.Bits() > have || pixel + entry.Pixels() >= kLinePixelBytes * 8) return false;
    bits >>= entry.Shift();
    have -= entry.Bits();
    held = PutRuns(line, pixel, held, entry);
    pixel += entry.Pixels();
    runs = kRunTables.After(entry);
    eols = 0;
    return true;
  };
  for (;;) {
    if (!stopping && !skip_mode && !no_eol_yet) {
      const RunEntry* runs = kRunTables.Of(black);
      uint8_t held = line[pixel / 8];
      do {
        refill();
      } while (next_runs(runs, held) && next_runs(runs, held) && next_runs(runs, held) &&
               next_runs(runs, held));
      black = runs != kRunTables.Of(false);
    }
    if (have < 56) refill();
    uint32_t usable = static_cast<uint32_t>(std::min<int64_t>(have, stop - decoded()));
    if (skip_mode) {
      const uint32_t ones = ~bits ? static_cast<uint32_t>(__builtin_ctzll(~bits)) : 64;
      if (ones >= usable) {
        bits >>= usable;
        have -= usable;
        if (decoded() == stop) break;
        continue;
      }
      bits >>= ones;
      have -= ones;
      skip_mode = false;
      // What is left may be too short for the next code: the bits are topped up first.
      continue;
    }
    const CodeEntry entry = kCodeTables.Lookup(CodeTables::FirstOf(black), bits);
    uint32_t length = entry.Bits();
    uint32_t meaning = entry.Meaning();
    if (length > usable) break;  // the code ends beyond what may be decoded now
    if (meaning == kFillMeaning) {
      if ((bits & LowBits(usable)) == 0) {
        bits >>= usable - kEolFillKept;
        have -= usable - kEolFillKept;
        if (decoded() + kEolFillKept == stop) break;
        continue;
      }
      // The fill's 0 bits go first: the EOL's 1 may be the 64th bit held, and no 64-bit value
      // may be shifted by 64.
      const uint32_t fill = static_cast<uint32_t>(__builtin_ctzll(bits));
      bits >>= fill;
      have -= fill;
      length = 1;
      meaning = kEolMeaning;
    }
    bits >>= length;
    have -= length;
    if (meaning <= kLongestRun) {
      put_run(entry);
    } else if (meaning == kEolMeaning) {
      if (int32_t result = EndLine(state, pixel); result < 0) return result;
      pixel = 0;
      black = false;
      ++eols;
      no_eol_yet = false;
      stop = std::min(stop, (decoded() + 7) / 8 * 8);
      stopping = true;
    } else {
      skip_mode = true;  // an invalid code: its line keeps what it has, the colour stays
    }
  }
  // What is held is the start of a code that ends beyond the bytes decoded.
  decoder.bitCount = static_cast<uint32_t>(stop - decoded());
  decoder.bits = bits & LowBits(decoder.bitCount);
  decoder.black = black;
  decoder.skipMode = skip_mode;
  decoder.consecutiveEols = eols;
  decoder.noEolSeenYet = no_eol_yet;
  state.lineBytePosition = pixel / 8;
  state.lineBitPosition = pixel % 8;
  return static_cast<int32_t>(stop / 8);
}
