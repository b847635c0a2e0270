/*
 * Makes and frees the engine's state record and sets its options. InitUnpackState has to come
 * first, as the setters write straight into the record; they only store values for later decoding.
 * DoneUnpackState frees the record with its line store, bitmap and buffers.
 */
#include "pack/orv_error_codes.h"
#include "unpacker/line_store.h"
#include "unpacker/unpack_engine.h"

int32_t InitUnpackState(UnpackState*& state, void* owner, UnpackLineCallback lineCallback) {
  state = new UnpackState{};
  state->owner = owner;
  state->lineCallback = lineCallback;
  state->flags = ufYield | ufDoubleHeight;
  state->horizMult = state->horizDiv = state->vertMult = state->vertDiv = 1;
  try {
    state->lineBuffer = new uint8_t[kLineBufferBytes]();
    state->whiteLine = new uint8_t[kWhiteLineBytes]();
    state->inputBuffer = new uint8_t[kInputBufferBytes]();
  } catch (...) {
    // The record starts zeroed, so a buffer not reached yet is null and deleting it does nothing;
    // the caller's pointer ends null.
    DoneUnpackState(state);
    throw;
  }
  return 0;
}

void DoneUnpackState(UnpackState*& state) {
  if (!state) return;
  FreeLineStore(*state);
  DeletePageBitmap(state->resultBitmap);
  delete[] state->lineBuffer;
  delete[] state->whiteLine;
  delete[] state->inputBuffer;
  delete state;
  state = nullptr;
}

void SetUnpackFlags(UnpackState* state, uint16_t bits) {
  constexpr uint16_t kAutoScale = ufDoubleHeight | ufHalfWidth;
  // A call asking for both scalings is dropped whole, its other bits included.
  if ((bits & kAutoScale) == kAutoScale) return;
  // The newer scaling replaces the older: flags 3 with bits 4 fall to 1, then become 5.
  if (((state->flags | bits) & kAutoScale) == kAutoScale) state->flags &= ~kAutoScale;
  state->flags |= bits;
}

void ClearUnpackFlags(UnpackState* state, uint16_t bits) { state->flags &= ~bits; }

void SetStatusCallback(UnpackState* state, UnpackStatusCallback callback) {
  state->statusCallback = callback;
}

int32_t SetWhitespaceRange(UnpackState* state, uint32_t from, uint32_t to) {
  // The range runs downwards: `from` is the larger bound, and equal bounds pass.
  if (to > from) return ecBadArgument;
  state->whitespaceFrom = from;
  state->whitespaceTo = to;
  return 0;
}

void SetScaleFactors(UnpackState* state, uint32_t horizMult, uint32_t horizDiv, uint32_t vertMult,
                     uint32_t vertDiv) {
  state->horizMult = horizMult;
  state->horizDiv = horizDiv;
  state->vertMult = vertMult;
  state->vertDiv = vertDiv;
}
