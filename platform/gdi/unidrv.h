// The universal printer driver: the entry points a minidriver forwards to, by ordinal. It renders
// the page the application drew into monochrome bands and hands each to the minidriver's dump
// callback; a page ends with an empty band.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/gdi/minidriver_data.h"

namespace unidrv {

// Leaves both devices untouched and answers 1, as the other drawing entries here do. The number
// after each declaration is its ordinal, by which minidrivers forward, so it must stay with its
// function.
int16_t DevBitBlt(LPDV dst, int16_t dx, int16_t dy, LPDV src, int16_t sx, int16_t sy, int16_t w, int16_t h,
                  int32_t rop, void* brush, void* draw_mode);       // 1
// Returns the nearest colour the page can show, 0 or 0xFFFFFF; `physical` is not written.
int32_t ColorInfo(LPDV device, uint32_t color, void* physical);     // 2
// Runs a document: STARTDOC first, then NEXTBAND for each page until the rectangle in `out` comes
// back empty, then ENDDOC or ABORTDOC. Answers 1 when handled, 0 for an escape it does not
// implement and -1 for a refused STARTDOC or NEXTBAND.
int16_t Control(LPDV device, int16_t escape, void* in, void* out);  // 3
// Clears the stored custom data and with it the dump callback. The UniDevice itself is not freed.
int16_t Disable(LPDV device);                                       // 4
// Returns the size of GDIINFO when asked for metrics and 1 when it prepares a device. It returns 0
// when `device` is null or `custom` does not lead to a driver with characterisation data.
int16_t Enable(void* device, uint16_t action, const char* device_type, const char* output, DEVMODEA* mode,
               CUSTOMDATA* custom);                                               // 5
int16_t EnumDFonts(LPDV device, const char* face, void* callback, void* client);  // 6
int16_t EnumObj(LPDV device, int16_t style, void* callback, void* client);        // 7
int16_t Output(LPDV device, int16_t style, int16_t count, POINT* points, void* pen, void* brush,
               void* draw_mode, RECT* clip);                                                // 8
int16_t Pixel(LPDV device, int16_t x, int16_t y, uint32_t color, void* draw_mode);          // 9
int16_t RealizeObject(LPDV device, int16_t style, void* in, void* out, void* xform);        // 10
int16_t DeviceMode(uint16_t window, HMODULE module, const char* device, const char* port);  // 13
int32_t DevExtTextOut(LPDV device, int16_t x, int16_t y, RECT* clip, const char* text, int16_t count,
                      void* font, void* draw_mode, void* xform, int16_t* widths, RECT* opaque,
                      uint16_t options);  // 14
int16_t DevGetCharWidth(LPDV device, int16_t* widths, uint16_t first, uint16_t last, void* font,
                        void* draw_mode, void* xform);  // 15
int16_t DibBlt(void* bitmap, int16_t style, uint16_t start, uint16_t lines, void* bits, void* info,
               void* draw_mode, void* conversion);  // 19
int16_t SetDIBitsToDevice(LPDV device, int16_t x, int16_t y, uint16_t start, uint16_t lines, RECT* clip,
                          void* draw_mode, void* bits, void* info,
                          void* conversion);  // 21
int16_t StretchDIB(LPDV device, uint16_t get, int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t sx,
                   int16_t sy, int16_t sw, int16_t sh, void* bits, void* info, void* conversion, int32_t rop,
                   void* brush, void* draw_mode, RECT* clip);  // 28
int16_t ExtDeviceMode(uint16_t window, HMODULE module, DEVMODEA* out, const char* device, const char* port,
                      DEVMODEA* in, const char* profile, uint16_t mode);  // 90
// Returns the number of entries, or -1 for an unknown module or index. The caller's buffer needs 2
// bytes per paper number, 64 per paper name and 8 per paper size or resolution. `mode` does not
// narrow the lists.
int32_t DeviceCapabilities(const char* device, const char* port, uint16_t index, char* output, DEVMODEA* mode,
                           HMODULE module);                                                 // 91
// Shows nothing and answers 1, with both device modes left as they were.
int32_t AdvancedSetupDialog(uint16_t window, HMODULE module, DEVMODEA* in, DEVMODEA* out);  // 93
int16_t DevInstall(uint16_t window, const char* model, const char* old_port,
                   const char* new_port);  // 94
int16_t ExtDeviceModePropSheet(uint16_t window, HMODULE module, const char* device, const char* port,
                               uint32_t flags, void* add_page,
                               uint32_t lparam);  // 95

}  // namespace unidrv
