/*
 * Builds a table that decodes a whole byte in one lookup. The constructor first numbers the states
 * of both trees, then runs Walk from each state over all 256 bytes and packs the codes and end
 * state into steps_. BitOfCode repeats a walk to find the bit positions that the table leaves out.
 */
#include "unpacker/decode_steps.h"

#include <stdexcept>

namespace {

// Run 63 gives 63, 64 gives 64 and 2560 gives 103; DecodeSteps::Run turns them back.
uint8_t CodeOfRun(int run) { return static_cast<uint8_t>(run < 64 ? run : 63 + run / 64); }

}  // namespace

DecodeSteps::DecodeSteps(const DecodeTree& white, const DecodeTree& black)
    : trees_{white, black}, stateOf_{}, skipState_{} {
  for (int colour = 0; colour < 2; ++colour) {
    for (int32_t position = 0; position < kDecodeTreeNodes; ++position) {
      if (trees_[colour].nodes[position].first <= 0) continue;  // leaves and dead ends
      stateOf_[colour][position] = static_cast<uint16_t>(states_.size());
      states_.push_back({colour == 1, false, position});
    }
    skipState_[colour] = static_cast<uint16_t>(states_.size());
    states_.push_back({colour == 1, true, 0});
  }
  // The numbering must be complete here, because Walk ends by looking up a state number.
  steps_.resize(states_.size() * 256);
  for (uint16_t state = 0; state < states_.size(); ++state) {
    for (int byte = 0; byte < 256; ++byte) {
      uint16_t end = 0;
      std::vector<Code> codes = Walk(state, static_cast<uint8_t>(byte), &end);
      DecodeStep& step = steps_[state * 256u + byte];
      if (codes.size() > kMaxStepCodes) throw std::logic_error("too many codes end in one byte");
      for (size_t i = 0; i < codes.size(); ++i) step.codes[i] = codes[i].code;
      step.nextAndCount = static_cast<uint16_t>(end | (codes.size() << 12));
    }
  }
}

std::vector<DecodeSteps::Code> DecodeSteps::Walk(uint16_t state, uint8_t byte, uint16_t* end) const {
  // The walk of the bit-by-bit decoder.
  bool black = states_[state].black, skip = states_[state].skipMode;
  int32_t position = states_[state].position;
  std::vector<Code> codes;
  for (int bit = 0; bit < 8; ++bit) {
    bool one = (byte >> bit) & 1;
    if (skip) {
      // Skip mode passes over 1 bits; the 0 that ends it is also the first bit of the next code.
      if (one) continue;
      skip = false;
    }
    const DecodeNode* nodes = trees_[black].nodes;
    position = one ? nodes[position].second : nodes[position].first;
    const DecodeNode node = nodes[position];
    if (node.first > 0) continue;
    position = 0;
    if (node.first == 0) {
      skip = true;
      continue;
    }
    uint8_t code = node.first == kEolLeaf ? kEolCode : CodeOfRun(node.second);
    codes.push_back({bit, code});
    // White follows an EOL; a make-up code such as 65 (run 128) keeps the colour for the rest of
    // its run.
    if (code == kEolCode) {
      black = false;
    } else if (code < 64) {
      black = !black;
    }
  }
  *end = StateOf(black, position, skip);
  return codes;
}

// `index` must be below the step's CodeCount.
int DecodeSteps::BitOfCode(uint16_t state, uint8_t byte, int index) const {
  uint16_t end;
  return Walk(state, byte, &end)[index].bit;
}

const DecodeSteps& StandardDecodeSteps() {
  static const DecodeSteps steps = [] {
    DecodeTree white, black;
    BuildWhiteTree(white);
    BuildBlackTree(black);
    return DecodeSteps(white, black);
  }();
  return steps;
}
