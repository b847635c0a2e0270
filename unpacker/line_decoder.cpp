#include "unpacker/line_decoder.h"

#include <cstring>

#include "unpacker/line_output.h"

namespace {

constexpr uint32_t kNarrowLineBytes = 216;  // 1728 pixels
constexpr uint32_t kWideLineBytes = 256;    // 2048 pixels

// Sets the bits [start, end) of the line to 1 (black), whole bytes at a time.
inline void FillBlack(uint8_t* line, uint32_t start, uint32_t end) {
  uint32_t first = start / 8;
  uint32_t last = (end - 1) / 8;
  uint8_t head = static_cast<uint8_t>(0xFF >> (start % 8));
  uint8_t tail = static_cast<uint8_t>(0xFF << (7 - (end - 1) % 8));
  if (first == last) {
    line[first] |= head & tail;
    return;
  }
  line[first] |= head;
  std::memset(line + first + 1, 0xFF, last - first - 1);
  line[last] |= tail;
}

// White runs only move the position: the line is cleared when it starts.
inline void PutRun(UnpackState& state, bool black, uint32_t run) {
  uint32_t start = state.lineBytePosition * 8 + state.lineBitPosition;
  uint32_t end = start + run;
  if (black && run > 0) FillBlack(state.lineBuffer, start, end);
  state.lineBytePosition = end / 8;
  state.lineBitPosition = end % 8;
}

// A run is taken into the line once the page's first EOL has passed, unless it would run past
// the line buffer.
bool RunFits(const UnpackState& state, const LineDecoder& decoder, uint32_t run) {
  return !decoder.noEolSeenYet && state.lineBytePosition + run / 8 < kLinePixelBytes;
}

// Clears the bytes the line touched, its last partial byte too: a dropped line must leave no
// black pixel behind for the next one. The next line starts white.
void ResetLine(UnpackState& state) {
  uint32_t touched = state.lineBytePosition + (state.lineBitPosition != 0);
  std::memset(state.lineBuffer, 0, touched);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
}

int32_t EndLine(UnpackState& state, LineDecoder& decoder) {
  int32_t result = 0;
  uint32_t bytes = state.lineBytePosition;
  if (bytes == kNarrowLineBytes || bytes == kWideLineBytes) result = FinishLine(state);
  ResetLine(state);
  ++decoder.consecutiveEols;
  decoder.noEolSeenYet = false;
  return result;
}

}  // namespace

void ResetLineDecoder(UnpackState& state, LineDecoder& decoder) {
  std::memset(state.lineBuffer, 0, kLineBufferBytes);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
  decoder.steps = &StandardDecodeSteps();
  decoder.walk = decoder.steps->StateOf(false, 0, false);
  decoder.consecutiveEols = 0;
  decoder.noEolSeenYet = true;
}

int32_t DecodeBits(UnpackState& state, LineDecoder& decoder, unsigned bits, int count) {
  const DecodeSteps& steps = *decoder.steps;
  bool black = steps.Black(decoder.walk);
  bool skip = steps.SkipMode(decoder.walk);
  int32_t position = steps.Position(decoder.walk);
  for (int bit = 0; bit < count; ++bit, bits >>= 1) {
    bool one = bits & 1;
    if (skip) {
      if (one) continue;  // in skip mode the position stays at the root
      skip = false;
    }
    const DecodeNode* nodes = (black ? state.blackTree : state.whiteTree)->nodes;
    position = one ? nodes[position].second : nodes[position].first;
    const DecodeNode node = nodes[position];
    if (node.first > 0) continue;  // inside a code
    position = 0;
    if (node.first == kEolLeaf) {
      black = false;
      if (int32_t result = EndLine(state, decoder); result < 0) return result;
    } else if (node.first == kRunLeaf) {
      uint32_t run = static_cast<uint32_t>(node.second);
      if (RunFits(state, decoder, run)) {
        PutRun(state, black, run);
        black ^= run < 64;  // a make-up code and the terminating code after it add up
      }
      decoder.consecutiveEols = 0;
    } else {
      skip = true;  // an invalid code: its line keeps what it has, the colour stays
    }
  }
  decoder.walk = steps.StateOf(black, position, skip);
  return 0;
}

int32_t DecodeByte(UnpackState& state, LineDecoder& decoder, uint8_t byte) {
  const DecodeSteps& steps = *decoder.steps;
  const uint16_t start = decoder.walk;
  const DecodeStep& step = steps.Step(start, byte);
  bool black = steps.Black(start);
  for (int i = 0; i < step.CodeCount(); ++i) {
    uint8_t code = step.codes[i];
    if (code == DecodeSteps::kEolCode) {
      if (int32_t result = EndLine(state, decoder); result < 0) return result;
      black = false;
      continue;
    }
    uint32_t run = DecodeSteps::Run(code);
    decoder.consecutiveEols = 0;
    if (RunFits(state, decoder, run)) {
      PutRun(state, black, run);
      black ^= run < 64;
    } else if (run < 64) {
      // Not taken, so the colour stays, unlike in the step: the rest goes bit by bit.
      decoder.walk = steps.StateOf(black, 0, false);
      int next = steps.BitOfCode(start, byte, i) + 1;
      return DecodeBits(state, decoder, byte >> next, 8 - next);
    }
  }
  decoder.walk = step.Next();
  return 0;
}
