/*
 * Holds the entry points GDI calls and gathers them in one constant table. Most pass their
 * arguments straight to the universal driver and return its result; a few answer with a fixed
 * value, and CONTROL, DISABLE, ENABLE and FNDUMP are defined in the driver's other sources. The
 * module's start routine registers the table first and then calls the library start, which sets
 * message yielding and the document hooks. The entries defined here keep no state of their own.
 */
#include "driver/ovxgen_exports.h"

#include "driver/band_dump.h"
#include "driver/client_link.h"
#include "driver/device_description.h"
#include "driver/doc_hooks.h"
#include "driver/job_control.h"
#include "driver/ovxgen_characterisation.h"
#include "platform/gdi/unidrv.h"
#include "platform/win/modules/modules.h"
#include "platform/win/windows/win_messages.h"

namespace {

// Forwarded unchanged to the universal driver's entry of the same ordinal.
int16_t DEVBITBLT(LPDV dst, int16_t dx, int16_t dy, LPDV src, int16_t sx, int16_t sy, int16_t w, int16_t h,
                  int32_t rop, void* brush, void* draw_mode) {
  // Nothing is checked on the way: a null pointer or odd size reaches the universal driver as the
  // caller gave it. The same holds for the forwarding entries that follow.
  return unidrv::DevBitBlt(dst, dx, dy, src, sx, sy, w, h, rop, brush, draw_mode);
}
int32_t COLORINFO(LPDV device, uint32_t color, void* physical) {
  return unidrv::ColorInfo(device, color, physical);
}
int16_t ENUMDFONTS(LPDV device, const char* face, void* callback, void* client) {
  return unidrv::EnumDFonts(device, face, callback, client);
}
int16_t ENUMOBJ(LPDV device, int16_t style, void* callback, void* client) {
  return unidrv::EnumObj(device, style, callback, client);
}
int16_t OUTPUT(LPDV device, int16_t style, int16_t count, POINT* points, void* pen, void* brush,
               void* draw_mode, RECT* clip) {
  return unidrv::Output(device, style, count, points, pen, brush, draw_mode, clip);
}
// The 16-bit results of these two go back sign-extended.
int32_t PIXEL(LPDV device, int16_t x, int16_t y, uint32_t color, void* draw_mode) {
  // A result of 0xFFFF, which is -1 in 16 bits, becomes 0xFFFFFFFF and not 65535, so a caller
  // testing the 32-bit value for -1 still finds it.
  return static_cast<int32_t>(unidrv::Pixel(device, x, y, color, draw_mode));
}
int32_t REALIZEOBJECT(LPDV device, int16_t style, void* in, void* out, void* xform) {
  return static_cast<int32_t>(unidrv::RealizeObject(device, style, in, out, xform));
}
int16_t DEVICEMODE(uint16_t window, HMODULE module, const char* device, const char* port) {
  return unidrv::DeviceMode(window, module, device, port);
}
int32_t DEVEXTTEXTOUT(LPDV device, int16_t x, int16_t y, RECT* clip, const char* text, int16_t count,
                      void* font, void* draw_mode, void* xform, int16_t* widths, RECT* opaque,
                      uint16_t options) {
  return unidrv::DevExtTextOut(device, x, y, clip, text, count, font, draw_mode, xform, widths, opaque,
                               options);
}
int16_t DEVGETCHARWIDTH(LPDV device, int16_t* widths, uint16_t first, uint16_t last, void* font,
                        void* draw_mode, void* xform) {
  return unidrv::DevGetCharWidth(device, widths, first, last, font, draw_mode, xform);
}
int16_t DIBBLT(void* bitmap, int16_t style, uint16_t start, uint16_t lines, void* bits, void* info,
               void* draw_mode, void* conversion) {
  return unidrv::DibBlt(bitmap, style, start, lines, bits, info, draw_mode, conversion);
}
int16_t SETDIBITSTODEVICE(LPDV device, int16_t x, int16_t y, uint16_t start, uint16_t lines, RECT* clip,
                          void* draw_mode, void* bits, void* info, void* conversion) {
  return unidrv::SetDIBitsToDevice(device, x, y, start, lines, clip, draw_mode, bits, info, conversion);
}
int16_t STRETCHDIB(LPDV device, uint16_t get, int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t sx,
                   int16_t sy, int16_t sw, int16_t sh, void* bits, void* info, void* conversion, int32_t rop,
                   void* brush, void* draw_mode, RECT* clip) {
  return unidrv::StretchDIB(device, get, dx, dy, dw, dh, sx, sy, sw, sh, bits, info, conversion, rop, brush,
                            draw_mode, clip);
}
int16_t EXTDEVICEMODE(uint16_t window, HMODULE module, DEVMODEA* out, const char* device, const char* port,
                      DEVMODEA* in, const char* profile, uint16_t mode) {
  // The output mode comes third and the input mode sixth, both of the same type, so the compiler
  // would not notice a swap; ADVANCEDSETUPDIALOG takes them the other way round, input first.
  return unidrv::ExtDeviceMode(window, module, out, device, port, in, profile, mode);
}
// The universal driver answers from this driver's own description: it needs the module.
int32_t DEVICECAPABILITIES(const char* device, const char* port, uint16_t index, char* output,
                           DEVMODEA* mode) {
  // Looked up by name at each call, so the module must be loaded under kDriverModuleName; the
  // handle goes last, after the five arguments passed on unchanged.
  return unidrv::DeviceCapabilities(device, port, index, output, mode, GetModuleHandleA(kDriverModuleName));
}
int32_t ADVANCEDSETUPDIALOG(uint16_t window, HMODULE module, DEVMODEA* in, DEVMODEA* out) {
  return unidrv::AdvancedSetupDialog(window, module, in, out);
}
int16_t DEVINSTALL(uint16_t window, const char* model, const char* old_port, const char* new_port) {
  return unidrv::DevInstall(window, model, old_port, new_port);
}
int16_t EXTDEVICEMODEPROPSHEET(uint16_t window, HMODULE module, const char* device, const char* port,
                               uint32_t flags, void* add_page, uint32_t lparam) {
  return unidrv::ExtDeviceModePropSheet(window, module, device, port, flags, add_page, lparam);
}

// Answered here without the universal driver.
int32_t STRBLT(LPDV, int16_t, int16_t, RECT*, const char*, int16_t, void*, void*, void*) { return 0; }
int16_t SCANLR(LPDV, int16_t, int16_t, uint32_t, int16_t) { return 0; }
// Like its neighbours, it ignores its arguments and writes through none of the pointers handed in.
int16_t DEVICEBITMAP(LPDV, int16_t, void*, void*) { return 0; }
int16_t FASTBORDER(RECT*, uint16_t, uint16_t, uint32_t, LPDV, void*, void*, RECT*) { return 0; }
int16_t SETATTRIBUTE(LPDV, int16_t, int16_t, int16_t) { return 0; }
// Declared without parameters; it has to stay because the table below is filled by position and
// ordinal 20 is exported.
int16_t CREATEDIBITMAP() { return 0; }
// GDI stretches by itself.
int16_t STRETCHBLT(LPDV, int16_t, int16_t, int16_t, int16_t, LPDV, int16_t, int16_t, int16_t, int16_t,
                   int32_t, void*, void*, RECT*) {
  // This is -1 and not the 0 of the stubs above: the value tells GDI that stretching is left to
  // it.
  return -1;
}
// The run time's library exit; nothing of the driver's own.
int16_t WEP(int16_t) { return 1; }

// Filled by position, so the order must be that of the members of DriverExports. It is also the
// order of OvxgenExports, but beyond 21 a place is not an ordinal: STRETCHBLT is 22nd here and has
// ordinal 27, FNDUMP is 29th and has 100.
const DriverExports kExports = {
    DEVBITBLT,
    COLORINFO,
    CONTROL,
    DISABLE,
    ENABLE,
    ENUMDFONTS,
    ENUMOBJ,
    OUTPUT,
    PIXEL,
    REALIZEOBJECT,
    STRBLT,
    SCANLR,
    DEVICEMODE,
    DEVEXTTEXTOUT,
    DEVGETCHARWIDTH,
    DEVICEBITMAP,
    FASTBORDER,
    SETATTRIBUTE,
    DIBBLT,
    CREATEDIBITMAP,
    SETDIBITSTODEVICE,
    STRETCHBLT,
    STRETCHDIB,
    EXTDEVICEMODE,
    DEVICECAPABILITIES,
    ADVANCEDSETUPDIALOG,
    DEVINSTALL,
    EXTDEVICEMODEPROPSHEET,
    FNDUMP,
    WEP,
};

}  // namespace

const DriverExports& OvxgenExportTable() { return kExports; }

void OvxgenLibraryStart() {
  // A 16-bit driver's message peeks give other programs their turn.
  win::SetPeekMessageYield(true);
  // Replaces both hooks in one assignment, whatever pair was set before, so the start and end of a
  // document are handled by the same driver.
  InstalledDocHooks() = DocHooks{StartDocHook, EndDocHook};
}
