// The decoding trees' walk precomputed a byte at a time: for every start state (colour, tree
// position, skip mode) and input byte, the state the walk ends in and the codes it completes
// on the way. The walk assumes that every run is taken into the line; the decoder goes on bit
// by bit when one is not, and for the few bytes that complete more than two codes.
#pragma once

#include <cstdint>
#include <vector>

#include "unpacker/decode_tree.h"

constexpr int kMaxStepCodes = 3;  // the most codes that end in one byte

// Six bytes, so that the whole table stays in the second-level cache.
struct DecodeStep {
  uint16_t nextAndCount;       // bits 0-11: the state after the byte, bits 12-13: codes completed
  uint8_t codes[kMaxStepCodes];  // kEolCode, or the run's code: 0-63 terminating, 64-103 make-up

  uint16_t Next() const { return nextAndCount & 0xFFF; }
  int CodeCount() const { return nextAndCount >> 12; }
};
static_assert(sizeof(DecodeStep) == 6);

class DecodeSteps {
 public:
  static constexpr uint8_t kEolCode = 104;

  DecodeSteps(const DecodeTree& white, const DecodeTree& black);

  const DecodeStep& Step(uint16_t state, uint8_t byte) const { return steps_[state * 256u + byte]; }
  static uint32_t Run(uint8_t code) { return code < 64 ? code : 64u * (code - 63); }

  // A decoder state's number, and back.
  uint16_t StateOf(bool black, int32_t position, bool skipMode) const {
    return skipMode ? skipState_[black] : stateOf_[black][position];
  }
  bool Black(uint16_t state) const { return states_[state].black; }
  int32_t Position(uint16_t state) const { return states_[state].position; }
  bool SkipMode(uint16_t state) const { return states_[state].skipMode; }

  // The index of the bit that completes the step's code `index` from `state`.
  int BitOfCode(uint16_t state, uint8_t byte, int index) const;

 private:
  struct State {
    bool black;
    bool skipMode;
    int32_t position;  // an interior node of the colour's tree; the root in skip mode
  };
  struct Code {
    int bit;
    uint8_t code;
  };

  // The codes that the byte completes from the state, every run taken; the end state in *end.
  std::vector<Code> Walk(uint16_t state, uint8_t byte, uint16_t* end) const;

  DecodeTree trees_[2];  // white, black
  std::vector<State> states_;
  uint16_t stateOf_[2][kDecodeTreeNodes];
  uint16_t skipState_[2];
  std::vector<DecodeStep> steps_;
};

// The steps of the white and black trees of the T.4 tables, built once.
const DecodeSteps& StandardDecodeSteps();
