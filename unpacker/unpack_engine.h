// The unpacker engine: reads OVX files and decodes one page at a time into the line callback
// or the page line store. Every function that can fail returns 0 or a negative pack error code.
#pragma once

#include <cstdint>

#include "unpacker/unpack_state.h"

// Makes a zero-filled state with its buffers (the decoder's tables are the program's, made at
// compile time); flags ufYield + ufDoubleHeight, scale factors 1. Raises std::bad_alloc when memory is
// exhausted; otherwise returns 0.
int32_t InitUnpackState(UnpackState*& state, void* owner, UnpackLineCallback lineCallback);
// Frees the state and everything it still holds; the reference becomes empty.
void DoneUnpackState(UnpackState*& state);

// Sets `bits`; ufDoubleHeight and ufHalfWidth exclude each other: asking for both changes
// nothing, asking for one clears the other.
void SetUnpackFlags(UnpackState* state, uint16_t bits);
void ClearUnpackFlags(UnpackState* state, uint16_t bits);
void SetStatusCallback(UnpackState* state, UnpackStatusCallback callback);
// Runs of at least `from` blank lines become `to` blank lines; -1002 when `to` > `from`.
int32_t SetWhitespaceRange(UnpackState* state, uint32_t from, uint32_t to);
void SetScaleFactors(UnpackState* state, uint32_t horizMult, uint32_t horizDiv, uint32_t vertMult,
                     uint32_t vertDiv);

// Reads and checks the file header.
int32_t ReadFileHeader(UnpackState* state, const char* fileName, TOvxFileHeader* header);
// The page header of page `page` (from 1); -8001 for a page beyond the page count.
int32_t FindPageHeader(UnpackState* state, const char* fileName, int32_t page, TOvxPageHeader* header);
// Decodes page `page` into the line callback. The caller sets the page number and makes the
// lfStartOfPage call before and the lfEndOfPage call after.
int32_t DecodePage(UnpackState* state, const char* fileName, int32_t page);

// FindPageHeader for a page decoded right after: the file is left open at the page's data, so
// that a page operation opens it and reads its headers once.
int32_t FindPageForDecoding(UnpackState* state, const char* fileName, int32_t page, TOvxPageHeader* header,
                            rtl::File& file);
// DecodePage of the page FindPageForDecoding found.
int32_t DecodeFoundPage(UnpackState* state, rtl::File& file, const char* fileName,
                        const TOvxPageHeader& header);

// What a 1 bit of a page's bitmap is.
enum class BitmapOnes { kBlack, kWhite };

// Decodes a page into a bitmap, handed to the caller with its size. A page without lines
// succeeds with no bitmap and size 0 x 0.
int32_t UnpackPageToBitmapHandle(UnpackState* state, const char* fileName, int32_t page, BitmapOnes ones,
                                 int32_t* width, int32_t* height, PageBitmap** bitmap);
// Decodes a page into the line store's rows (1 = black), for the TIFF writer.
int32_t UnpackPageToMemory(UnpackState* state, const char* fileName, int32_t page);
