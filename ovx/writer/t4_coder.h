// Coding of raster lines into T.4 one-dimensional code, least significant bit first.
#pragma once

#include <cstdint>

#include "ovx/writer/ovx_output.h"

// Appends `length` (1 to 16) bits of an already reversed code at the coder's bit position.
void PutBits(TOvxOutput* output, uint16_t code, uint16_t length);

// Codes the line at `line` (1 = black), as wide as the output's line width (1728, or 2048
// pixels), into the code buffer; afterwards the byte position is the line's data length: the
// code, its last byte and one zero byte.
void CodeLine(TOvxOutput* output, const uint8_t* line);

// Clears the code buffer and sets the position to its start.
void ResetCodeBuffer(TOvxOutput* output);
