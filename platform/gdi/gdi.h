// Device contexts of printers: GDI's side of printing. An application creates a device context
// for a driver, starts a document, draws each page on the page surface, ends each page (GDI then
// has the driver render it band by band) and ends the document.
#pragma once

#include <cstdint>

#include "platform/gdi/abort_query.h"
#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi_types.h"

struct DOCINFOA {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;
};

struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // negative: rows from the top down
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[2];
};

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;

// Indices of GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;

// A device context of the driver `driver`, whose file <driver>.DRV (or .DLL) lies in the
// machine's system folder or printer-driver folder; with the driver "WINSPOOL", of the driver
// that the spooler holds for the printer `device`. 0 with the last error set when there is none,
// its module has no driver's code, or it cannot be enabled.
HDC CreateDCA(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
// An information context: the driver answers questions but prints nothing.
HDC CreateICA(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
BOOL DeleteDC(HDC hdc);
// The driver's answer to a capability question (DC_PAPERS, DC_PAPERNAMES, DC_PAPERSIZE,
// DC_ENUMRESOLUTIONS), the driver found as CreateDCA finds it: a 16-bit application asks the
// driver's DEVICECAPABILITIES export so. -1 with the last error set when there is no such driver.
int32_t DriverDeviceCapabilities(const char* driver, const char* device, const char* port, WORD index,
                                 char* output, const DEVMODEA* mode);

int Escape(HDC hdc, int escape, int count, const void* in, void* out);
int SetAbortProc(HDC hdc, ABORTPROC proc);
int StartDocA(HDC hdc, const DOCINFOA* info);
int StartPage(HDC hdc);
// Has the driver render the page band by band; SP_APPABORT when the abort procedure cancels.
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// Draws a monochrome (1 bit per pixel) bitmap onto the page, stretched as GDI stretches such
// bitmaps by default: when shrinking, the pixels that fall together are combined so that black
// wins; when enlarging, pixels repeat. Only SRCCOPY. The number of lines drawn, or 0.
int StretchDIBits(HDC hdc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src, int y_src,
                  int src_width, int src_height, const void* bits, const BITMAPINFO* info, UINT usage,
                  uint32_t rop);
