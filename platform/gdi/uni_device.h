// What the universal printer driver keeps per device context and shows its minidriver: the two
// fields reserved for the minidriver's own record and the band it has just rendered.
#pragma once

#include <cstdint>

#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/base/win_types.h"

class MonoPage;

// The monochrome device bitmap of one band: 1 bits are white, the most significant bit of a byte
// is its leftmost pixel, lines are padded to whole 16-bit words with white. A large band lies in
// several memory segments; each holds `linesPerSegment` lines and starts `segmentStep` bytes
// after the previous one, at the same offset within its segment. The minidriver only reads it.
struct BandBitmap {
  const uint8_t* bits = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t bytesPerLine = 0;
  uint16_t linesPerSegment = 0;
  uint32_t segmentStep = 0;
};

struct UniDevice {
  HGLOBAL miniDataHandle = 0;  // the minidriver's movable record
  void* miniData = nullptr;    // its locked address
  BandBitmap band;             // the band being dumped

  // The universal driver's own state.
  CUSTOMDATA custom{};
  MonoPage* surface = nullptr;  // the page the application draws on, in device orientation
  int nextBandTop = 0;          // first line of the next band of the page
  bool documentStarted = false;
};

// The size of one memory segment, which a band line never crosses.
constexpr uint32_t kSegmentBytes = 65536;
