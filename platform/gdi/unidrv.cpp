/*
 * Answers the calls of a printer driver from a minidriver's tables and feeds the drawn page to
 * that minidriver in bands. Enable either reports the page's metrics or prepares a UniDevice;
 * Control then steps that device through a document, and each NEXTBAND dumps one band through the
 * callback stored by Enable. The position in the page and the document flag live in the UniDevice,
 * so separate devices keep separate progress. The paper and resolution tables are looked up
 * through the module handle and must not be empty, since their first entries serve as defaults.
 */
#include "platform/gdi/unidrv.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/driver_modules.h"
#include "platform/gdi/mono_page.h"
#include "platform/gdi/uni_device.h"

namespace {

// Only the vertical resolution is matched, and the first entry with that value wins. An unset
// field or an unlisted value falls back to the first resolution. The reference points into `data`.
const MiniResolution& ResolutionFor(const MinidriverData& data, const DEVMODEA* mode) {
  if (mode && (mode->dmFields & DM_YRESOLUTION)) {
    for (const MiniResolution& resolution : data.resolutions) {
      if (resolution.yDpi == mode->dmYResolution) return resolution;
    }
  }
  return data.resolutions.front();
}

// Returns a copy, because the user-defined paper is put together here and has no table entry to
// refer to. A paper number that is not listed falls back to the first paper.
MiniPaper PaperFor(const MinidriverData& data, const DEVMODEA* mode) {
  if (mode && (mode->dmFields & DM_PAPERSIZE)) {
    // The device's limits for user-defined paper are one size only.
    if (mode->dmPaperSize == DMPAPER_USER) {
      return {DMPAPER_USER, "User Defined", data.userPaperWidth, data.userPaperHeight};
    }
    for (const MiniPaper& paper : data.papers) {
      if (paper.number == mode->dmPaperSize) return paper;
    }
  }
  return data.papers.front();
}

// The size is compared before the module handle is used, so a record of another layout is turned
// away. A null result makes Enable fail.
const MinidriverData* CharacterisationOf(const CUSTOMDATA* custom) {
  if (!custom || custom->cbSize != kCustomDataSize) return nullptr;
  const PrinterDriverModule* module = FindPrinterDriver(custom->hMd);
  return module ? module->characterisation : nullptr;
}

// Renders the next band of the page and hands it to the minidriver; an empty band at the end.
int16_t NextBand(UniDevice* device, RECT* band) {
  *band = RECT{0, 0, 0, 0};
  MonoPage* page = device->surface;
  if (!page || device->nextBandTop >= page->Height()) {
    device->nextBandTop = 0;
    return 1;
  }
  int top = device->nextBandTop;
  int lines = std::min(kBandLines, page->Height() - top);
  // DumpBand fills the device's band field only for the duration of the callback and resets it
  // afterwards, so the minidriver must take the lines before it returns.
  DumpBand(*page, top, lines, device, [](UniDevice* dumped) {
    POINT cursor{0, 0};
    if (dumped->custom.fnOEMDump) dumped->custom.fnOEMDump(dumped, &cursor, 0);
  });
  device->nextBandTop = top + lines;
  *band = RECT{0, static_cast<int16_t>(top), static_cast<int16_t>(page->Width()),
               static_cast<int16_t>(top + lines)};
  return 1;
}

// The page a device mode selects: its size in pixels in the orientation the application draws
// in, and the resolution along each of its axes.
struct PageFormat {
  int width;
  int height;
  int xDpi;
  int yDpi;
};

PageFormat PageFormatFor(const MinidriverData& data, const DEVMODEA* mode) {
  const MiniResolution& resolution = ResolutionFor(data, mode);
  const MiniPaper paper = PaperFor(data, mode);
  // Paper sizes are in the minidriver's units, and the division drops any partial dot: 4961 units
  // at 2 units per dot give 2480 dots.
  PageFormat format{paper.width / resolution.unitsPerDotX, paper.height / resolution.unitsPerDotY,
                    resolution.xDpi, resolution.yDpi};
  if (mode && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE) {
    // The page turned: the paper's long edge runs along the lines, at the vertical resolution.
    format = {format.height, format.width, format.yDpi, format.xDpi};
  }
  return format;
}

}  // namespace

namespace unidrv {

int16_t Enable(void* device, uint16_t action, const char*, const char*, DEVMODEA* mode, CUSTOMDATA* custom) {
  const MinidriverData* data = CharacterisationOf(custom);
  if (!data || !device) return 0;
  // Bit 0 of `action` decides what `device` points to: a GDIINFO to fill when set, otherwise a
  // UniDevice to prepare.
  if (action & 1) {
    PageFormat format = PageFormatFor(*data, mode);
    auto* info = static_cast<GDIINFO*>(device);
    *info = GDIINFO{static_cast<int16_t>(format.width), static_cast<int16_t>(format.height),
                    static_cast<int16_t>(format.xDpi),  static_cast<int16_t>(format.yDpi),
                    static_cast<int16_t>(format.width), static_cast<int16_t>(format.height)};
    return sizeof(GDIINFO);
  }
  auto* uni = static_cast<UniDevice*>(device);
  // The record is copied, so NextBand can reach the dump callback without the caller's `custom`.
  // The page surface is left as it is.
  uni->custom = *custom;
  uni->nextBandTop = 0;
  uni->documentStarted = false;
  return 1;
}

int16_t Disable(LPDV device) {
  auto* uni = static_cast<UniDevice*>(device);
  uni->custom = CUSTOMDATA{};
  return 1;
}

int16_t Control(LPDV device, int16_t escape, void* in, void* out) {
  auto* uni = static_cast<UniDevice*>(device);
  switch (escape) {
    case SETABORTPROC:  // GDI itself asks the abort procedure between bands
      return 1;
    case STARTDOC: {
      // For STARTDOC the document record is read from `out`. A null one is accepted; one with
      // another size is refused before the device's state changes.
      const auto* info = static_cast<const DOCINFO16*>(out);
      if (info && info->cbSize != kDocInfoSize) return -1;
      uni->documentStarted = true;
      uni->nextBandTop = 0;
      return 1;
    }
    case NEXTBAND:
      if (!uni->documentStarted || !out) return -1;
      return NextBand(uni, static_cast<RECT*>(out));
    case ENDDOC:
    case ABORTDOC:
      uni->documentStarted = false;
      uni->nextBandTop = 0;
      return 1;
    case RESETDEVICE:
      // The document goes on on this context.
      if (in) uni->documentStarted = static_cast<const UniDevice*>(in)->documentStarted;
      uni->nextBandTop = 0;
      return 1;
    case NEWFRAME:
      return 1;
    default:
      return 0;  // not implemented
  }
}

int32_t DeviceCapabilities(const char*, const char*, uint16_t index, char* output, DEVMODEA*,
                           HMODULE module) {
  const PrinterDriverModule* driver = FindPrinterDriver(module);
  if (!driver || !driver->characterisation) return -1;
  // In the cases below a null `output` skips the copying loop, so the same call first tells the
  // count and then fills the buffer.
  const MinidriverData& data = *driver->characterisation;
  const int32_t papers = static_cast<int32_t>(data.papers.size());
  switch (index) {
    case DC_PAPERS:
      for (int32_t i = 0; output && i < papers; ++i) {
        std::memcpy(output + 2 * i, &data.papers[i].number, 2);
      }
      return papers;
    case DC_PAPERNAMES:
      for (int32_t i = 0; output && i < papers; ++i) {
        // Each name has a slot of 64 bytes; strncpy fills the rest of the slot with zeros after a
        // shorter name.
        std::strncpy(output + 64 * i, data.papers[i].name.c_str(), 64);
      }
      return papers;
    case DC_PAPERSIZE:  // tenths of a millimetre
      for (int32_t i = 0; output && i < papers; ++i) {
        // An inch is 254 tenths of a millimetre. Multiplying first keeps the precision: 4960 units
        // at 600 per inch give 1259840 / 600 = 2099.
        int32_t size[2] = {data.papers[i].width * 254 / data.unitsPerInchX,
                           data.papers[i].height * 254 / data.unitsPerInchY};
        std::memcpy(output + 8 * i, size, 8);
      }
      return papers;
    case DC_ENUMRESOLUTIONS:
      for (size_t i = 0; output && i < data.resolutions.size(); ++i) {
        int32_t dpi[2] = {data.resolutions[i].xDpi, data.resolutions[i].yDpi};
        std::memcpy(output + 8 * i, dpi, 8);
      }
      return static_cast<int32_t>(data.resolutions.size());
    default:
      return -1;
  }
}

// Drawing goes to the page surface through GDI itself; the drawing entry points have nothing
// to do, and the dialogs are not shown.
int16_t DevBitBlt(LPDV, int16_t, int16_t, LPDV, int16_t, int16_t, int16_t, int16_t, int32_t, void*, void*) {
  return 1;
}
// The page has two colours, so whatever is not exactly 0 becomes white.
int32_t ColorInfo(LPDV, uint32_t color, void*) { return color == 0 ? 0 : 0xFFFFFF; }
int16_t EnumDFonts(LPDV, const char*, void*, void*) { return 1; }
int16_t EnumObj(LPDV, int16_t, void*, void*) { return 1; }
int16_t Output(LPDV, int16_t, int16_t, POINT*, void*, void*, void*, RECT*) { return 1; }
int16_t Pixel(LPDV, int16_t, int16_t, uint32_t, void*) { return 1; }
int16_t RealizeObject(LPDV, int16_t, void*, void*, void*) { return 1; }
int16_t DeviceMode(uint16_t, HMODULE, const char*, const char*) { return 1; }
int32_t DevExtTextOut(LPDV, int16_t, int16_t, RECT*, const char*, int16_t, void*, void*, void*, int16_t*,
                      RECT*, uint16_t) {
  return 1;
}
int16_t DevGetCharWidth(LPDV, int16_t*, uint16_t, uint16_t, void*, void*, void*) { return 1; }
int16_t DibBlt(void*, int16_t, uint16_t, uint16_t, void*, void*, void*, void*) { return 1; }
int16_t SetDIBitsToDevice(LPDV, int16_t, int16_t, uint16_t, uint16_t, RECT*, void*, void*, void*, void*) {
  return 1;
}
int16_t StretchDIB(LPDV, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                   void*, void*, void*, int32_t, void*, void*, RECT*) {
  return 1;
}
int16_t ExtDeviceMode(uint16_t, HMODULE, DEVMODEA*, const char*, const char*, DEVMODEA*, const char*,
                      uint16_t) {
  return 1;
}
int32_t AdvancedSetupDialog(uint16_t, HMODULE, DEVMODEA*, DEVMODEA*) { return 1; }
int16_t DevInstall(uint16_t, const char*, const char*, const char*) { return 1; }
int16_t ExtDeviceModePropSheet(uint16_t, HMODULE, const char*, const char*, uint32_t, void*, uint32_t) {
  return 1;
}

}  // namespace unidrv
