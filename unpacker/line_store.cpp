#include "unpacker/line_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pack/orv_error_codes.h"
#include "platform/win/kernel/global_memory.h"
#include "unpacker/page_scaling.h"

namespace {

uint8_t WhiteByte(const UnpackState& state) { return state.invert ? 0xFF : 0x00; }

ScaleFactors FactorsOf(const UnpackState& state) {
  return {state.horizMult, state.horizDiv, state.vertMult, state.vertDiv};
}

// The block of the page before, kept for the thread's next page: a document's pages are alike,
// so its pages after the first neither allocate nor grow a block, each growth a copy of the rows
// so far. Freed when the thread ends.
struct SpareBlock {
  HGLOBAL block = 0;
  SpareBlock() = default;
  SpareBlock(const SpareBlock&) = delete;
  SpareBlock& operator=(const SpareBlock&) = delete;
  ~SpareBlock() {
    if (block) GlobalFree(block);
  }
};

thread_local SpareBlock spare;

// The block is not zero-filled: every line writes its whole slot.
int32_t StartOfPage(UnpackState& state) {
  LineStore& store = state.store;
  store.lineCount = 0;
  store.widestLine = 1;
  store.slotSize = kLineSlotBytes;
  std::memset(state.whiteLine, WhiteByte(state), kWhiteLineBytes);
  store.memoryBlock = std::exchange(spare.block, 0);
  if (!store.memoryBlock) store.memoryBlock = GlobalAlloc(GMEM_MOVEABLE, kBlockStepBytes);
  if (!store.memoryBlock) return ecOutOfMemory;
  store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
  store.blockCount = 1;
  return 0;
}

// One more 256 KB unit of the block in use; the block grows when it has no room for it.
int32_t GrowBlock(UnpackState& state) {
  LineStore& store = state.store;
  size_t bytes = static_cast<size_t>(store.blockCount + 1) * kBlockStepBytes;
  if (GlobalSize(store.memoryBlock) < bytes) {
    GlobalUnlock(store.memoryBlock);
    if (!GlobalReAlloc(store.memoryBlock, bytes, GMEM_MOVEABLE)) {
      FreeLineStore(state);
      return ecOutOfMemory;
    }
    store.lockedRows = static_cast<uint8_t*>(GlobalLock(store.memoryBlock));
  }
  ++store.blockCount;
  return 0;
}

// Bytes up to and including the last one that is not white, when that is beyond `widest`;
// else `widest`. Only the line's part right of the widest line so far can widen the page, and
// that part is mostly white margin, passed over eight bytes at a time.
uint32_t WidestWith(const uint8_t* line, uint32_t length, uint8_t white, uint32_t widest) {
  const uint64_t white_word = white * 0x0101010101010101u;
  while (length >= widest + 8) {
    uint64_t word;
    std::memcpy(&word, line + length - 8, sizeof word);
    if (word != white_word) break;
    length -= 8;
  }
  while (length > widest && line[length - 1] == white) --length;
  return std::max(length, widest);
}

// Copies up to a slot of bytes 16 at a time: a copy of a length known only now compiles to a
// string move that is slow to start, and this runs twice for every line.
void CopyIntoSlot(uint8_t* to, const uint8_t* from, uint32_t count) {
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) std::memcpy(to + i, from + i, 16);
  for (; i < count; ++i) to[i] = from[i];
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
  CopyIntoSlot(slot, line, length);
  CopyIntoSlot(slot + length, state.whiteLine, kLineSlotBytes - length);
  ++store.lineCount;
  store.widestLine = WidestWith(line, length, WhiteByte(state), store.widestLine);
  return 0;
}

// Rounds the row width up to a whole number of 16-pixel words. The rows stay in their slots:
// the byte that rounds an odd width up lies in a slot's white rest.
void RoundRowWidth(LineStore& store) { store.widestLine += store.widestLine % 2; }

// Turns the rows into the result bitmap and frees the block.
int32_t MakeBitmap(UnpackState& state) {
  LineStore& store = state.store;
  state.resultWidth = static_cast<int32_t>(store.widestLine * 8);
  state.resultHeight = static_cast<int32_t>(store.lineCount);
  state.resultBitmap = CreatePageBitmapFromRows(store.widestLine * 8, store.lineCount, store.lockedRows,
                                                static_cast<uint32_t>(store.slotSize));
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
  store.slotSize = static_cast<int32_t>(bitmap.rowBytes);
  store.memoryBlock = GlobalAlloc(GMEM_MOVEABLE, bitmap.bits.size());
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
  RoundRowWidth(state.store);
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
  // Kept in place of the one kept before, unless it is too small for a page's first lines (the
  // rows of a scaled page).
  if (GlobalSize(store.memoryBlock) >= kBlockStepBytes) std::swap(spare.block, store.memoryBlock);
  if (store.memoryBlock) GlobalFree(store.memoryBlock);
  store.memoryBlock = 0;
  store.lockedRows = nullptr;
  store.blockCount = 0;
}
