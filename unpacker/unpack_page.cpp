// The page operations: one page decoded into the line store, which replaces the caller's line
// callback for the page and ends it as a bitmap or as raw rows.
#include "unpacker/line_store.h"
#include "unpacker/unpack_engine.h"

namespace {

void RestoreCaller(UnpackState& state) {
  state.lineCallback = state.savedLineCallback;
  state.invert = FALSE;
}

// The page's rows end in the store: a bitmap in the state, or rows in memory mode.
int32_t UnpackPageToStore(UnpackState& state, const char* fileName, int32_t page) {
  state.pageNumber = page;
  state.savedLineCallback = state.lineCallback;
  state.lineCallback = LineStoreCallback;
  state.bytesToUnpack = 0;
  state.bytesRead = 0;
  TOvxPageHeader header;
  rtl::File file;
  int32_t result = FindPageForDecoding(&state, fileName, page, &header, file);
  if (result == 0) {
    state.bytesToUnpack = static_cast<int32_t>(header.imageLength);
    result = state.lineCallback(&state, lfStartOfPage, state.lineBuffer, page, state.lineBytePosition);
  }
  if (result == 0) result = DecodeFoundPage(&state, file, fileName, header);
  if (result < 0) {
    FreeLineStore(state);
    RestoreCaller(state);
    return result;
  }
  result = state.lineCallback(&state, lfEndOfPage, state.lineBuffer, page, state.lineBytePosition);
  RestoreCaller(state);
  if (result < 0) DeletePageBitmap(state.resultBitmap);
  return result;
}

}  // namespace

int32_t UnpackPageToBitmapHandle(UnpackState* state, const char* fileName, int32_t page, BitmapOnes ones,
                                 int32_t* width, int32_t* height, PageBitmap** bitmap) {
  // Set before the page starts: the store fills its blank slots with the white of this sense.
  state->invert = ones == BitmapOnes::kWhite ? TRUE : FALSE;
  int32_t result = UnpackPageToStore(*state, fileName, page);
  if (result < 0) return result;
  *width = state->resultWidth;
  *height = state->resultHeight;
  *bitmap = state->resultBitmap;
  state->resultBitmap = nullptr;
  return 0;
}

int32_t UnpackPageToMemory(UnpackState* state, const char* fileName, int32_t page) {
  state->memoryMode = TRUE;
  return UnpackPageToStore(*state, fileName, page);
}
