// The driver's own part of the device-context entry points: the job record from ENABLE to
// DISABLE, and the document escapes of CONTROL that start, band, end and abort the OVX file.
#pragma once

#include <cstdint>

#include "platform/gdi/ddi.h"

int16_t ENABLE(void* device, uint16_t action, const char* device_type, const char* output, DEVMODEA* mode);
int16_t DISABLE(LPDV device);
int16_t CONTROL(LPDV device, int16_t escape, void* in, void* out);
