// The printer driver interface between GDI, a printer driver and the universal driver: the
// records that cross it and the table of a driver's exported entry points by ordinal.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/win/modules/modules.h"

// Device mode: what the application asks of the printer.
struct DEVMODEA {
  char dmDeviceName[32];
  uint16_t dmSpecVersion;
  uint16_t dmDriverVersion;
  uint16_t dmSize;
  uint16_t dmDriverExtra;
  uint32_t dmFields;
  int16_t dmOrientation;  // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
  int16_t dmPaperSize;    // Windows paper number
  int16_t dmPaperLength;  // tenths of a millimetre, user-defined paper
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;  // X resolution in dots per inch
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
};

constexpr uint32_t DM_ORIENTATION = 0x0001;
constexpr uint32_t DM_PAPERSIZE = 0x0002;
constexpr uint32_t DM_PAPERLENGTH = 0x0004;
constexpr uint32_t DM_PAPERWIDTH = 0x0008;
constexpr uint32_t DM_PRINTQUALITY = 0x0400;
constexpr uint32_t DM_YRESOLUTION = 0x2000;
constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;
constexpr int16_t DMPAPER_USER = 256;

// What a device reports of itself when it is enabled for information only.
struct GDIINFO {
  int16_t dpHorzRes;  // printable width in pixels
  int16_t dpVertRes;  // printable height in pixels
  int16_t dpLogPixelsX;
  int16_t dpLogPixelsY;
  int16_t dpPhysWidth;  // the paper, in pixels
  int16_t dpPhysHeight;
};

using LPDV = void*;  // the device structure of the universal driver (UniDevice)

// The band-dump callback a minidriver gives the universal driver.
using FNDUMPPROC = int16_t (*)(LPDV device, POINT* cursor, uint16_t mode);

// The record a minidriver passes to the universal driver's enable.
struct CUSTOMDATA {
  uint16_t cbSize;        // kCustomDataSize
  HMODULE hMd;            // the minidriver's module
  FNDUMPPROC fnOEMDump;   // band dump; null: none
  void* fnOEMOutputChar;  // character output; null: none
};
// The record's size in the 16-bit interface, which the universal driver checks.
constexpr uint16_t kCustomDataSize = 12;

// The document information a driver passes on at document start.
struct DOCINFO16 {
  uint16_t cbSize;  // kDocInfoSize
  const char* lpszDocName;
  const char* lpszOutput;
};
constexpr uint16_t kDocInfoSize = 10;

// Escapes of CONTROL.
constexpr int16_t NEWFRAME = 1;
constexpr int16_t ABORTDOC = 2;
constexpr int16_t NEXTBAND = 3;
constexpr int16_t SETABORTPROC = 9;
constexpr int16_t STARTDOC = 10;
constexpr int16_t ENDDOC = 11;
constexpr int16_t RESETDEVICE = 128;

// Indices of device capabilities.
constexpr uint16_t DC_PAPERS = 2;
constexpr uint16_t DC_PAPERSIZE = 3;
constexpr uint16_t DC_ENUMRESOLUTIONS = 13;
constexpr uint16_t DC_PAPERNAMES = 16;

// The exported entry points of a printer driver (and of the universal driver), one per ordinal.
struct DriverExports {
  int16_t (*DevBitBlt)(LPDV dst, int16_t dx, int16_t dy, LPDV src, int16_t sx, int16_t sy, int16_t w,
                       int16_t h, int32_t rop, void* brush, void* draw_mode);  // 1
  int32_t (*ColorInfo)(LPDV device, uint32_t color, void* physical);           // 2
  int16_t (*Control)(LPDV device, int16_t escape, void* in, void* out);        // 3
  int16_t (*Disable)(LPDV device);                                             // 4
  int16_t (*Enable)(void* device, uint16_t action, const char* device_type, const char* output,
                    DEVMODEA* mode);                                                   // 5
  int16_t (*EnumDFonts)(LPDV device, const char* face, void* callback, void* client);  // 6
  int16_t (*EnumObj)(LPDV device, int16_t style, void* callback, void* client);        // 7
  int16_t (*Output)(LPDV device, int16_t style, int16_t count, POINT* points, void* pen, void* brush,
                    void* draw_mode, RECT* clip);                                          // 8
  int32_t (*Pixel)(LPDV device, int16_t x, int16_t y, uint32_t color, void* draw_mode);    // 9
  int32_t (*RealizeObject)(LPDV device, int16_t style, void* in, void* out, void* xform);  // 10
  int32_t (*StrBlt)(LPDV device, int16_t x, int16_t y, RECT* clip, const char* text, int16_t count,
                    void* font, void* draw_mode, void* xform);                                   // 11
  int16_t (*ScanLR)(LPDV device, int16_t x, int16_t y, uint32_t color, int16_t direction);       // 12
  int16_t (*DeviceMode)(uint16_t window, HMODULE module, const char* device, const char* port);  // 13
  int32_t (*DevExtTextOut)(LPDV device, int16_t x, int16_t y, RECT* clip, const char* text, int16_t count,
                           void* font, void* draw_mode, void* xform, int16_t* widths, RECT* opaque,
                           uint16_t options);  // 14
  int16_t (*DevGetCharWidth)(LPDV device, int16_t* widths, uint16_t first, uint16_t last, void* font,
                             void* draw_mode, void* xform);                         // 15
  int16_t (*DeviceBitmap)(LPDV device, int16_t command, void* bitmap, void* bits);  // 16
  int16_t (*FastBorder)(RECT* rect, uint16_t width, uint16_t depth, uint32_t rop, LPDV device, void* brush,
                        void* draw_mode, RECT* clip);                                     // 17
  int16_t (*SetAttribute)(LPDV device, int16_t state, int16_t index, int16_t attribute);  // 18
  int16_t (*DibBlt)(void* bitmap, int16_t style, uint16_t start, uint16_t lines, void* bits, void* info,
                    void* draw_mode, void* conversion);  // 19
  int16_t (*CreateDIBitmap)();                           // 20
  int16_t (*SetDIBitsToDevice)(LPDV device, int16_t x, int16_t y, uint16_t start, uint16_t lines, RECT* clip,
                               void* draw_mode, void* bits, void* info,
                               void* conversion);  // 21
  int16_t (*StretchBlt)(LPDV dst, int16_t dx, int16_t dy, int16_t dw, int16_t dh, LPDV src, int16_t sx,
                        int16_t sy, int16_t sw, int16_t sh, int32_t rop, void* brush, void* draw_mode,
                        RECT* clip);  // 27
  int16_t (*StretchDIB)(LPDV device, uint16_t get, int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t sx,
                        int16_t sy, int16_t sw, int16_t sh, void* bits, void* info, void* conversion,
                        int32_t rop, void* brush, void* draw_mode,
                        RECT* clip);  // 28
  int16_t (*ExtDeviceMode)(uint16_t window, HMODULE module, DEVMODEA* out, const char* device,
                           const char* port, DEVMODEA* in, const char* profile,
                           uint16_t mode);  // 90
  int32_t (*DeviceCapabilities)(const char* device, const char* port, uint16_t index, char* output,
                                DEVMODEA* mode);  // 91
  int32_t (*AdvancedSetupDialog)(uint16_t window, HMODULE module, DEVMODEA* in,
                                 DEVMODEA* out);  // 93
  int16_t (*DevInstall)(uint16_t window, const char* model, const char* old_port,
                        const char* new_port);  // 94
  int16_t (*ExtDeviceModePropSheet)(uint16_t window, HMODULE module, const char* device, const char* port,
                                    uint32_t flags, void* add_page,
                                    uint32_t lparam);  // 95
  FNDUMPPROC FnDump;                                   // 100
  int16_t (*Wep)(int16_t exit_type);                   // 101
};
