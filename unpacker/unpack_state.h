// The unpacker engine's state: one plain record per operation, zeroed on allocation, holding
// the decoder, the page line store and the page scaling of one OVX page.
#pragma once

#include <cstdint>

#include "ovx/ovx_format.h"
#include "platform/win/base/win_types.h"
#include "unpacker/ovx_file_reader.h"
#include "unpacker/page_bitmap.h"

struct UnpackState;

// Line flags of the line callback.
constexpr uint16_t lfStartOfPage = 1;  // first call of a page, no line
constexpr uint16_t lfEndOfPage = 2;    // last call of a page, no line

// Receives every finished line (flags 0) and the start and end of the page; a negative result
// stops the page with that code.
using UnpackLineCallback = int32_t (*)(UnpackState* state, uint16_t lineFlags, uint8_t* line,
                                       int32_t pageNumber, uint32_t length);
// Receives progress after each block of input decoded (a line record, or a block of a page
// read as one bit stream) and once at the end of the page.
using UnpackStatusCallback = void (*)(UnpackState* state, const char* fileName, int32_t pageNumber,
                                      int32_t bytesUnpacked, int32_t bytesToUnpack);

// State flags.
constexpr uint16_t ufYield = 1;         // dispatch window messages while decoding
constexpr uint16_t ufDoubleHeight = 2;  // pass every standard-resolution line twice
constexpr uint16_t ufHalfWidth = 4;     // halve every standard-resolution line instead
constexpr uint16_t ufAbort = 8;         // end the page being decoded after the current byte

constexpr uint32_t kLineBufferBytes = 528;  // 4096 pixels and slack for a run's last byte
constexpr uint32_t kLinePixelBytes = 512;
constexpr uint32_t kWhiteLineBytes = 512;
constexpr uint32_t kInputBufferBytes = 4096;

// The page line store's fields.
struct LineStore {
  uint32_t lineCount;   // lines stored; after scaling the page height
  uint32_t widestLine;  // bytes up to the rightmost non-white byte; at the page's end the row width
  HGLOBAL memoryBlock;  // movable; its rows are written whole
  int32_t blockCount;   // 256 KB units allocated
  int32_t slotSize;     // bytes from one row to the next
  uint8_t* lockedRows;  // the locked block
};

struct UnpackState {
  uint32_t lineBytePosition;  // whole bytes of the current line so far
  uint32_t lineBitPosition;   // bits used of the byte at the line byte position, 0..7
  int32_t pageNumber;
  uint32_t finishedLines;  // lines of this page handled so far; drives yielding
  uint16_t flags;
  uint32_t whitespaceFrom;  // both 0: no whitespace compression
  uint32_t whitespaceTo;
  uint32_t pendingBlankLines;
  int32_t bytesToUnpack;  // image length of the page being decoded
  int32_t bytesRead;      // page bytes read from the file so far
  uint8_t* lineBuffer;    // kLineBufferBytes, 1 = black
  uint8_t* whiteLine;     // kWhiteLineBytes of white for the line store's blank slots
  uint8_t* inputBuffer;   // kInputBufferBytes
  TOvxFileHeader fileHeader;
  TOvxPageHeader pageHeader;
  UnpackLineCallback lineCallback;
  UnpackStatusCallback statusCallback;
  void* owner;  // the component that made the state
  LineStore store;
  uint32_t horizMult;
  uint32_t horizDiv;
  uint32_t vertMult;
  uint32_t vertDiv;
  int32_t resultWidth;
  int32_t resultHeight;
  PageBitmap* resultBitmap;              // owned until handed to the caller
  UnpackLineCallback savedLineCallback;  // the caller's while the line store collects
  BOOL memoryMode;                       // the page ends as raw rows (1 = black) instead of a bitmap
  BOOL invert;                           // lines are inverted before they are passed on (1 = white)
  OvxFileMark* inFileMark;               // the conversion's file, checked at every open; null: none
};
