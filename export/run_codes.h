// The Modified Huffman code of a whole run of one colour: its make-up code, if it needs one, and
// its terminating code as one code, so that a coder writes a run in one step.
#pragma once

#include <cstdint>

struct RunCode {
  uint32_t code;    // first bit most significant; at most 25 bits
  uint32_t length;  // bits
};

// The longest run coded: make-up codes reach 2560 pixels, and no fax line is longer.
constexpr uint32_t kLongestCodedRun = 2560;

// The code of a white or black run of `run` pixels, at most kLongestCodedRun.
RunCode WhiteRunCode(uint32_t run);
RunCode BlackRunCode(uint32_t run);
