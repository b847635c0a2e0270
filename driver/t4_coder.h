// Coding of raster lines into T.4 one-dimensional code, least significant bit first.
#pragma once

#include <cstdint>

#include "driver/ovx_output.h"

// Appends `length` (1 to 16) bits of an already reversed code at the coder's bit position.
void PutBits(TOvxOutput* output, uint16_t code, uint16_t length);

// Appends the make-up and terminating codes of one run.
void PutRun(TOvxOutput* output, uint16_t run, bool white);

// Codes the 1728-pixel line in the raw line buffer (1 = black) into the code buffer; afterwards
// the byte position is the line's data length: the code, its last byte and one zero byte.
void CodeLine(TOvxOutput* output, const uint8_t* line);

// Clears the code buffer and sets the position to its start.
void ResetCodeBuffer(TOvxOutput* output);
