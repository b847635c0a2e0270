#include "unpacker/line_store.h"

#include <algorithm>
#include <cstring>

#include "pack/orv_error_codes.h"
#include "platform/win/kernel/global_memory.h"
#include "unpacker/page_scaling.h"

namespace {

uint8_t WhiteByte(const UnpackState& state) { return state.invert ? 0xFF : 0x00; }

ScaleFactors FactorsOf(const UnpackState& state) {
  return {state.horizMult, state.horizDiv, state.vertMult, state.vertDiv};
}

int32_t StartOfPage(UnpackState& state) {
  LineStore& store = state.store;
  store.lineCount = 0;
  store.widestLine = 1;
  store.slotSize = kLineSlotBytes;
  std::memset(state.whiteLine, WhiteByte(state), kWhiteLineBytes);
  store.memoryBlock = GlobalAlloc(GHND, kBlockStepBytes);
  if (!store.memoryBlock) return ecOutOfMemory;
  store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
  store.blockCount = 1;
  return 0;
}

int32_t GrowBlock(UnpackState& state) {
  LineStore& store = state.store;
  GlobalUnlock(store.memoryBlock);
  size_t bytes = static_cast<size_t>(store.blockCount + 1) * kBlockStepBytes;
  if (!GlobalReAlloc(store.memoryBlock, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    FreeLineStore(state);
    return ecOutOfMemory;
  }
  store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
  ++store.blockCount;
  return 0;
}

// Bytes up to and including the last one that is not white; the white margin at the right is
// passed over eight bytes at a time.
uint32_t SignificantWidth(const uint8_t* line, uint32_t length, uint8_t white) {
  const uint64_t white_word = white * 0x0101010101010101u;
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, line + length - 8, sizeof word);
    if (word != white_word) break;
    length -= 8;
  }
  while (length > 0 && line[length - 1] == white) --length;
  return length;
}

// Stores a line in its slot; the slot's rest is white so that lines of unequal length (and
// blank lines, of length 0) read as white wherever they hold no pixels.
int32_t StoreLine(UnpackState& state, const uint8_t* line, uint32_t length) {
  LineStore& store = state.store;
  if (store.lineCount == kMaxPageRows) return ecFaxPageTooLarge;
  if (store.lineCount > 0 && store.lineCount % kLinesPerBlockStep == 0) {
    if (int32_t result = GrowBlock(state); result < 0) return result;
  }
  length = std::min<uint32_t>(length, kLineSlotBytes);
  uint8_t* slot = store.lockedRows + static_cast<size_t>(store.lineCount) * kLineSlotBytes;
  if (length > 0) std::memcpy(slot, line, length);
  std::memcpy(slot + length, state.whiteLine, kLineSlotBytes - length);
  ++store.lineCount;
  store.widestLine = std::max(store.widestLine, SignificantWidth(line, length, WhiteByte(state)));
  return 0;
}

// Moves the rows together to a whole number of 16-pixel words each and shrinks the block.
int32_t CompactRows(UnpackState& state) {
  LineStore& store = state.store;
  uint32_t widest = store.widestLine;
  uint32_t row_bytes = widest + (widest % 2);
  for (uint32_t i = 0; i < store.lineCount; ++i) {
    uint8_t* row = store.lockedRows + static_cast<size_t>(i) * row_bytes;
    std::memmove(row, store.lockedRows + static_cast<size_t>(i) * kLineSlotBytes, widest);
    if (row_bytes != widest) row[widest] = WhiteByte(state);
  }
  store.widestLine = row_bytes;
  GlobalUnlock(store.memoryBlock);
  if (!GlobalReAlloc(store.memoryBlock, static_cast<size_t>(row_bytes) * store.lineCount, GMEM_MOVEABLE)) {
    FreeLineStore(state);
    return ecOutOfMemory;
  }
  store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
  return 0;
}

// Turns the compacted rows into the result bitmap and frees the block.
int32_t MakeBitmap(UnpackState& state) {
  LineStore& store = state.store;
  state.resultWidth = static_cast<int32_t>(store.widestLine * 8);
  state.resultHeight = static_cast<int32_t>(store.lineCount);
  state.resultBitmap = CreatePageBitmapFromRows(store.widestLine * 8, store.lineCount, store.lockedRows);
  FreeLineStore(state);
  return state.resultBitmap ? 0 : ecCantMakeBitmap;
}

int32_t ScaleResultBitmap(UnpackState& state) {
  const ScaleFactors factors = FactorsOf(state);
  const PageBitmap& page = *state.resultBitmap;
  if (!WithinPageBounds(ScaledSize(page.width, factors.horizMult, factors.horizDiv),
                        ScaledSize(page.height, factors.vertMult, factors.vertDiv))) {
    DeletePageBitmap(state.resultBitmap);
    return ecFaxPageTooLarge;
  }
  PageBitmap* scaled = ScalePageBitmap(page, factors);
  DeletePageBitmap(state.resultBitmap);
  if (!scaled) return ecCantMakeBitmap;
  state.resultBitmap = scaled;
  state.resultWidth = static_cast<int32_t>(scaled->width);
  state.resultHeight = static_cast<int32_t>(scaled->height);
  state.store.lineCount = scaled->height;
  state.store.widestLine = scaled->width / 8;
  return 0;
}

// Puts the scaled bitmap's rows, in its own word-padded layout, back into a block of rows.
int32_t BitmapToRows(UnpackState& state) {
  LineStore& store = state.store;
  PageBitmap& bitmap = *state.resultBitmap;
  store.widestLine = bitmap.rowBytes;
  store.memoryBlock = GlobalAlloc(GHND, bitmap.bits.size());
  if (store.memoryBlock) {
    store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
    std::memcpy(store.lockedRows, bitmap.bits.data(), bitmap.bits.size());
  }
  DeletePageBitmap(state.resultBitmap);
  return store.memoryBlock ? 0 : ecOutOfMemory;
}

int32_t EndOfPage(UnpackState& state) {
  state.resultBitmap = nullptr;
  state.resultWidth = 0;
  state.resultHeight = 0;
  if (state.store.lineCount == 0) {
    FreeLineStore(state);
    return 0;
  }
  if (int32_t result = CompactRows(state); result < 0) return result;
  bool scaling = !FactorsOf(state).IsIdentity();
  if (state.memoryMode && !scaling) return 0;
  if (int32_t result = MakeBitmap(state); result < 0 || !scaling) return result;
  if (int32_t result = ScaleResultBitmap(state); result < 0) return result;
  return state.memoryMode ? BitmapToRows(state) : 0;
}

}  // namespace

int32_t LineStoreCallback(UnpackState* state, uint16_t lineFlags, uint8_t* line, int32_t, uint32_t length) {
  if (lineFlags & lfStartOfPage) return StartOfPage(*state);
  if (lineFlags & lfEndOfPage) return EndOfPage(*state);
  return StoreLine(*state, line, length);
}

void FreeLineStore(UnpackState& state) {
  LineStore& store = state.store;
  if (!store.memoryBlock) return;
  GlobalUnlock(store.memoryBlock);
  GlobalFree(store.memoryBlock);
  store.memoryBlock = 0;
  store.lockedRows = nullptr;
  store.blockCount = 0;
}
