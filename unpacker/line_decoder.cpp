#include "unpacker/line_decoder.h"

#include <cstring>

#include "unpacker/line_output.h"

namespace {

constexpr uint32_t kNarrowLineBytes = 216;  // 1728 pixels
constexpr uint32_t kWideLineBytes = 256;    // 2048 pixels

// Sets the bits [start, start + count) of the line to 1 (black), whole bytes at a time.
void FillBlack(uint8_t* line, uint32_t start, uint32_t count) {
  uint32_t end = start + count;
  uint32_t first_byte = start / 8;
  uint32_t last_byte = end / 8;
  uint8_t head = static_cast<uint8_t>(0xFF >> (start % 8));
  uint8_t tail = static_cast<uint8_t>(~(0xFF >> (end % 8)));
  if (first_byte == last_byte) {
    line[first_byte] |= head & tail;
    return;
  }
  line[first_byte] |= head;
  std::memset(line + first_byte + 1, 0xFF, last_byte - first_byte - 1);
  if (tail) line[last_byte] |= tail;
}

void PutRun(UnpackState& state, bool black, uint32_t run) {
  uint32_t start = state.lineBytePosition * 8 + state.lineBitPosition;
  if (black && run > 0) FillBlack(state.lineBuffer, start, run);
  uint32_t end = start + run;
  state.lineBytePosition = end / 8;
  state.lineBitPosition = end % 8;
}

void StartWhiteLine(UnpackState& state, LineDecoder& decoder) {
  decoder.black = false;
  decoder.tree = state.whiteTree;
}

// Clears the bytes the line touched, its last partial byte too: a dropped line must leave no
// black pixel behind for the next one.
void ResetLine(UnpackState& state, LineDecoder& decoder) {
  uint32_t touched = state.lineBytePosition + (state.lineBitPosition != 0);
  std::memset(state.lineBuffer, 0, touched);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
  StartWhiteLine(state, decoder);
}

int32_t EndLine(UnpackState& state, LineDecoder& decoder) {
  int32_t result = 0;
  uint32_t bytes = state.lineBytePosition;
  if (bytes == kNarrowLineBytes || bytes == kWideLineBytes) result = FinishLine(state);
  ResetLine(state, decoder);
  return result;
}

}  // namespace

void ResetLineDecoder(UnpackState& state, LineDecoder& decoder) {
  std::memset(state.lineBuffer, 0, kLineBufferBytes);
  state.lineBytePosition = 0;
  state.lineBitPosition = 0;
  StartWhiteLine(state, decoder);
  decoder.position = 0;
  decoder.consecutiveEols = 0;
  decoder.noEolSeenYet = true;
  decoder.skipMode = false;
}

int32_t DecodeByte(UnpackState& state, LineDecoder& decoder, uint8_t byte) {
  for (int bit = 0; bit < 8; ++bit, byte >>= 1) {
    const DecodeNode* nodes = decoder.tree->nodes;
    if (byte & 1) {
      if (decoder.skipMode) continue;
      decoder.position = nodes[decoder.position].second;
    } else {
      decoder.skipMode = false;
      decoder.position = nodes[decoder.position].first;
    }
    const DecodeNode node = nodes[decoder.position];
    if (node.first > 0) continue;  // inside a code
    decoder.position = 0;
    if (node.first == kEolLeaf) {
      int32_t result = EndLine(state, decoder);
      ++decoder.consecutiveEols;
      decoder.noEolSeenYet = false;
      if (result < 0) return result;
    } else if (node.first == kRunLeaf) {
      uint32_t run = static_cast<uint32_t>(node.second);
      if (!decoder.noEolSeenYet && state.lineBytePosition + run / 8 < kLinePixelBytes) {
        PutRun(state, decoder.black, run);
        if (run < 64) {
          decoder.black = !decoder.black;
          decoder.tree = decoder.black ? state.blackTree : state.whiteTree;
        }
      }
      decoder.consecutiveEols = 0;
    } else {
      decoder.skipMode = true;  // an invalid code: its line keeps what it has
    }
  }
  return 0;
}
