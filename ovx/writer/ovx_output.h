// The output record of a device context: line coder state and the open OVX file.
#pragma once

#include <cstdint>

#include "ovx/ovx_format.h"
#include "platform/win/files/rtl_file.h"

constexpr uint16_t kCodeBufferBytes = 4096;

// A write buffer of 4096 bytes in front of the file.
struct TBufferedFile {
  uint16_t count;  // bytes waiting in the buffer
  uint8_t buffer[4096];
  rtl::File file;  // opened with a record size of 1 byte
};

struct TOvxOutput {
  uint16_t fine;          // 1: 196 lines per inch
  uint16_t bytePosition;  // next free bit of the code buffer: byte ...
  uint16_t bitPosition;   // ... and bit within it (0 = least significant)
  uint16_t lineWidth;     // 1728
  uint16_t pageNumber;    // raised at each document start and page end
  uint16_t openedPage;    // page number whose page header was written
  uint32_t pageHeaderPosition;
  uint8_t* codeBuffer;   // kCodeBufferBytes: coded data of the current line
  uint8_t* rawLine;      // kCodeBufferBytes: one raster line, 1 = black
  uint16_t shellWindow;  // registered shell's window
  char fileName[256];
  char stationId[21];
  TOvxFileHeader fileHeader;
  TOvxPageHeader pageHeader;
  TBufferedFile* file;     // null when no file is open
  int16_t abandonedError;  // the error that abandoned the file, returned from then on
};
