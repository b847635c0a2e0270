#include "unpacker/line_output.h"

#include <array>
#include <cstring>

namespace {

// For each byte, its four pixel pairs ORed together, most significant pair first.
constexpr std::array<uint8_t, 256> MakePairOrTable() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int halved = 0;
    for (int pair = 0; pair < 4; ++pair) {
      int bits = (byte >> (6 - 2 * pair)) & 3;
      halved |= (bits != 0) << (3 - pair);
    }
    table[byte] = static_cast<uint8_t>(halved);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kPairOr = MakePairOrTable();

// Pixel i of the result is pixel 2i OR pixel 2i + 1; done in place, front to back.
void HalveLine(uint8_t* line, uint32_t length) {
  for (uint32_t i = 0; i < length / 2; ++i) {
    line[i] = static_cast<uint8_t>((kPairOr[line[2 * i]] << 4) | kPairOr[line[2 * i + 1]]);
  }
}

// Eight bytes at a time: every pixel of every bitmap page passes through here.
void InvertLine(uint8_t* line, uint32_t length) {
  uint32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, line + i, sizeof word);
    word = ~word;
    std::memcpy(line + i, &word, sizeof word);
  }
  for (; i < length; ++i) line[i] = static_cast<uint8_t>(~line[i]);
}

bool IsBlank(const uint8_t* line, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (line[i] != 0) return false;
  }
  return true;
}

bool CompressionIsActive(const UnpackState& state) {
  return state.whitespaceFrom != 0 && state.whitespaceTo != 0;
}

// Blank lines that stand for `pending` held ones: whitespace-to of them for a long stretch.
uint32_t BlankLinesFor(const UnpackState& state, uint32_t pending) {
  return pending >= state.whitespaceFrom ? state.whitespaceTo : pending;
}

int32_t OutputBlankLines(UnpackState& state, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    ++state.finishedLines;
    if (int32_t result = OutputLine(state, state.lineBuffer, 0); result < 0) return result;
  }
  return 0;
}

}  // namespace

int32_t OutputLine(UnpackState& state, uint8_t* line, uint32_t length) {
  if (state.invert) InvertLine(line, length);
  if (!(state.pageHeader.flags & pfFine)) {
    if (state.flags & ufDoubleHeight) {
      int32_t result = state.lineCallback(&state, 0, line, state.pageNumber, length);
      if (result < 0) return result;
    } else if ((state.flags & ufHalfWidth) && length > 0) {
      HalveLine(line, length);
      length /= 2;
    }
  }
  return state.lineCallback(&state, 0, line, state.pageNumber, length);
}

int32_t FinishLine(UnpackState& state) {
  uint32_t length = state.lineBytePosition;
  ++state.finishedLines;
  if (CompressionIsActive(state)) {
    if (IsBlank(state.lineBuffer, length)) {
      ++state.pendingBlankLines;
      return 0;
    }
    uint32_t blank_lines = BlankLinesFor(state, state.pendingBlankLines);
    state.pendingBlankLines = 0;
    if (int32_t result = OutputBlankLines(state, blank_lines); result < 0) return result;
  }
  return OutputLine(state, state.lineBuffer, length);
}

int32_t FlushPendingBlankLines(UnpackState& state) {
  if (state.pendingBlankLines == 0 || state.whitespaceFrom == state.whitespaceTo) return 0;
  return OutputBlankLines(state, BlankLinesFor(state, state.pendingBlankLines));
}
