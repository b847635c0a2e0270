// The band-dump callback of the universal driver, and the landscape line store it fills.
#pragma once

#include <cstdint>

#include "driver/fax_job.h"
#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/uni_device.h"

// Codes the band just rendered for the device: portrait lines at once into the OVX file,
// landscape lines into the line store. Always 1.
int16_t FNDUMP(LPDV device, POINT* cursor, uint16_t mode);

// Codes and writes the stored lines of the landscape page turned counter-clockwise (the right
// edge becomes the top), then empties the store.
void RotatePage(TFaxJob* job);

// Releases every stored line and node.
void FreeStoredLines(TFaxJob* job);
