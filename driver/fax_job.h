// The job record of one enabled device context and the records it holds.
#pragma once

#include <cstdint>

#include "ovx/writer/ovx_output.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/uni_device.h"

// Eight stored band lines of a landscape page.
struct TLineBlock {
  uint8_t* lines[8];  // copies of band lines, uninverted
  uint16_t count;     // lines in use
  TLineBlock* next;
};

// The names of the document in progress.
struct TDocNames {
  char documentName[256];
  char fileName[256];  // full name of the OVX file
};

struct TFaxJob {
  int16_t status;  // 0 or the negative error of the last file operation
  uint8_t pageEnded;
  uint8_t dumped;  // a band was dumped since the context was enabled
  TOvxOutput* output;
  HDC deviceContext;  // for abort queries
  uint8_t landscape;
  uint16_t lineBytes;      // bytes per line of the last band
  uint16_t bandWidth;      // pixels of the last band
  TLineBlock* firstBlock;  // landscape line store
  TLineBlock* currentBlock;
  TDocNames* documentNames;  // null when no document is in progress
};

// The job record that a device's minidriver field holds.
inline TFaxJob* JobOf(UniDevice* device) { return static_cast<TFaxJob*>(device->miniData); }
