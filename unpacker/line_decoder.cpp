#include "unpacker/line_decoder.h"

#include <algorithm>
#include <cstring>

#include "unpacker/bit_reader.h"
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

namespace {

// One call's decoding: the bits of its bytes, the line being built and the decoder's modes,
// held in locals until Finish puts them back.
class PageDecode {
 public:
  PageDecode(UnpackState& state, LineDecoder& decoder, const uint8_t* bytes, uint32_t count)
      : state_(state),
        decoder_(decoder),
        reader_(bytes, count, decoder.bits, decoder.bitCount),
        stop_(int64_t{count} * 8),
        line_(state.lineBuffer),
        pixel_(state.lineBytePosition * 8 + state.lineBitPosition),
        black_(decoder.black),
        skip_mode_(decoder.skipMode),
        eols_(decoder.consecutiveEols),
        no_eol_yet_(decoder.noEolSeenYet) {}

  // Decodes up to the stop; 0, or the line callback's negative result.
  int32_t Run() {
    for (;;) {
      if (!stopping_ && !skip_mode_ && !no_eol_yet_) DecodeRuns();
      if (reader_.Have() < 56) reader_.Refill();
      const uint32_t usable =
          static_cast<uint32_t>(std::min<int64_t>(reader_.Have(), stop_ - reader_.Taken()));
      if (skip_mode_) {
        if (!SkipOnes(usable)) return 0;
        continue;
      }
      int32_t result = 0;
      if (!DecodeCode(usable, result)) return result;
    }
  }

  // Puts the state back into the decoder and the line positions; the number of bytes decoded.
  int32_t Finish() {
    // What is held is the start of a code that ends beyond the bytes decoded.
    decoder_.bitCount = static_cast<uint32_t>(stop_ - reader_.Taken());
    decoder_.bits = reader_.Bits() & LowBits(decoder_.bitCount);
    decoder_.black = black_;
    decoder_.skipMode = skip_mode_;
    decoder_.consecutiveEols = eols_;
    decoder_.noEolSeenYet = no_eol_yet_;
    state_.lineBytePosition = pixel_ / 8;
    state_.lineBitPosition = pixel_ % 8;
    return static_cast<int32_t>(stop_ / 8);
  }

 private:
  // The runs of a line, several codes a lookup, four lookups of at most kRunLookupBits bits to a
  // refill of at least 56 up to the last bytes.
  void DecodeRuns() {
    const RunEntry* runs = kRunTables.Of(black_);
    uint8_t held = line_[pixel_ / 8];
    do {
      reader_.Refill();
    } while (NextRuns(runs, held) && NextRuns(runs, held) && NextRuns(runs, held) && NextRuns(runs, held));
    black_ = runs != kRunTables.Of(false);
  }

  // The runs of one lookup, when the line has room for them and their codes are input bits.
  bool NextRuns(const RunEntry*& runs, uint8_t& held) {
    const RunEntry entry = runs[reader_.Bits() & (RunTables::kEntries - 1)];
    if (entry.Bits() > reader_.Have() || pixel_ + entry.Pixels() >= kLinePixelBytes * 8) return false;
    reader_.Skip(entry.Shift(), entry.Bits());
    held = PutRuns(line_, pixel_, held, entry);
    pixel_ += entry.Pixels();
    runs = kRunTables.After(entry);
    eols_ = 0;
    return true;
  }

  // After an invalid code, passes over 1 bits up to the next 0; false when the bits that may be
  // decoded end first.
  bool SkipOnes(uint32_t usable) {
    const uint64_t bits = reader_.Bits();
    const uint32_t ones = ~bits ? static_cast<uint32_t>(__builtin_ctzll(~bits)) : 64;
    if (ones >= usable) {
      reader_.Skip(usable);
      return reader_.Taken() != stop_;
    }
    reader_.Skip(ones);
    skip_mode_ = false;
    return true;  // what is left may be too short for the next code: the bits are topped up first
  }

  // Decodes one code (a run, a fill with its EOL, an invalid code) from the code table; false
  // when decoding ends here: the code ends beyond what may be decoded now, a fill reaches that
  // end, or the line callback gave `result` < 0.
  bool DecodeCode(uint32_t usable, int32_t& result) {
    const CodeEntry entry = kCodeTables.Lookup(CodeTables::FirstOf(black_), reader_.Bits());
    uint32_t length = entry.Bits();
    uint32_t meaning = entry.Meaning();
    if (length > usable) return false;
    if (meaning == kFillMeaning) {
      if ((reader_.Bits() & LowBits(usable)) == 0) {
        reader_.Skip(usable - kEolFillKept);
        return reader_.Taken() + kEolFillKept != stop_;
      }
      // The fill's 0 bits go first: the EOL's 1 may be the 64th bit held, and no 64-bit value
      // may be shifted by 64.
      reader_.Skip(static_cast<uint32_t>(__builtin_ctzll(reader_.Bits())));
      length = 1;
      meaning = kEolMeaning;
    }
    reader_.Skip(length);
    if (meaning <= kLongestRun) {
      PutRun(entry);
    } else if (meaning == kEolMeaning) {
      result = EndLine(state_, pixel_);
      if (result < 0) return false;
      pixel_ = 0;
      black_ = false;
      ++eols_;
      no_eol_yet_ = false;
      // Only the byte in which an EOL ends is decoded further.
      stop_ = std::min(stop_, (reader_.Taken() + 7) / 8 * 8);
      stopping_ = true;
    } else {
      skip_mode_ = true;  // an invalid code: its line keeps what it has, the colour stays
    }
    return true;
  }

  // Puts a run into the line unless it is not taken (before the page's first EOL, or past the
  // line buffer, which leaves the colour as it was).
  void PutRun(CodeEntry entry) {
    const uint32_t run = entry.Meaning();
    eols_ = 0;
    if (no_eol_yet_ || pixel_ / 8 + run / 8 >= kLinePixelBytes) return;
    if (black_ && run > 0) FillBlack(line_, pixel_, run);
    pixel_ += run;
    black_ = entry.BlackAfter();
  }

  UnpackState& state_;
  LineDecoder& decoder_;
  BitReader reader_;
  int64_t stop_;           // the end of the bits that may be decoded, counted as reader_.Taken()
  bool stopping_ = false;  // an EOL has set `stop_` to the end of its byte
  uint8_t* const line_;
  uint32_t pixel_;
  bool black_;
  bool skip_mode_;
  uint32_t eols_;
  bool no_eol_yet_;
};

}  // namespace

int32_t DecodeBytes(UnpackState& state, LineDecoder& decoder, const uint8_t* bytes, uint32_t count) {
  PageDecode decode(state, decoder, bytes, count);
  if (int32_t result = decode.Run(); result < 0) return result;
  return decode.Finish();
}
