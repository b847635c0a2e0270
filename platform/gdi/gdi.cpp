#include "platform/gdi/gdi.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/driver_modules.h"
#include "platform/gdi/mono_page.h"
#include "platform/gdi/printer_lock.h"
#include "platform/gdi/stretch_bits.h"
#include "platform/gdi/uni_device.h"
#include "platform/gdi/unidrv.h"
#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/spooler/winspool.h"

namespace {

struct DeviceContext {
  const PrinterDriverModule* driver;
  DEVMODEA mode;
  GDIINFO info;
  UniDevice device;
  std::unique_ptr<MonoPage> surface;  // none on an information context
  // Set once the driver has accepted STARTDOC and cleared by EndDoc or AbortDoc, whether or not
  // the driver succeeds there.
  bool in_document = false;
  std::unique_ptr<PrinterLock> printer;  // held from the start of a document to its end

  bool InformationOnly() const { return !surface; }
};

std::mutex contexts_mutex;
std::map<HDC, std::shared_ptr<DeviceContext>> contexts;
HDC next_hdc = 0x100;

// The returned shared pointer keeps the context's memory alive for the caller even if DeleteDC
// removes the handle meanwhile; contexts_mutex is held for the lookup alone, not during driver
// calls.
std::shared_ptr<DeviceContext> ContextOf(HDC hdc) {
  std::lock_guard lock(contexts_mutex);
  auto found = contexts.find(hdc);
  return found == contexts.end() ? nullptr : found->second;
}

// CreateDC's driver name that asks the spooler for the printer's own driver, as on the NT family.
constexpr char kSpoolerDriverName[] = "WINSPOOL";

// The file of a driver named by its base name: the system folder (16-bit drivers), or the
// printer-driver folders of the NT family; empty with the last error set when there is none.
std::string InstalledDriverFile(const std::string& name) {
  // Only a bare base name is accepted: a separator or drive colon would let the joined path leave
  // the folders searched below.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return "";
  }
  const std::string system = win::CurrentMachine().SystemDir() + "\\";
  // The first existing file wins, so a .DRV in the system folder takes precedence over a .DLL of
  // the same name there or in the spool folders.
  for (const std::string& file :
       {system + name + ".DRV", system + name + ".DLL", system + "spool\\drivers\\w32x86\\" + name + ".DLL",
        system + "spool\\drivers\\w32x86\\2\\" + name + ".DLL"}) {
    if (rtl::Exists(file)) return file;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return "";
}

// The file of the module that describes a printer's device, as the spooler holds it: the driver
// file itself on 9x, the raster driver's data file on the NT family. Empty with the last error
// set for a printer the spooler does not hold.
std::string SpoolerDriverFile(const char* printer) {
  HANDLE handle = 0;
  if (!printer || !OpenPrinterA(printer, &handle, nullptr)) return "";
  DWORD needed = 0;
  // The first call passes no buffer and serves only to learn the size; needed stays 0 if it
  // reports none, and the second call is then skipped.
  GetPrinterDriverA(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::string file;
  if (needed > 0 && GetPrinterDriverA(handle, nullptr, 2, buffer.data(), needed, &needed)) {
    const char* data_file = reinterpret_cast<DRIVER_INFO_2A*>(buffer.data())->pDataFile;
    // The text is copied into a string because pDataFile points into buffer, which is gone once
    // the function returns.
    file = data_file ? data_file : "";
  }
  ClosePrinter(handle);
  if (!file.empty() && !rtl::Exists(file)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return "";
  }
  return file;
}

// A null driver name becomes an empty one, which InstalledDriverFile rejects with
// ERROR_FILE_NOT_FOUND.
const PrinterDriverModule* LoadDriverOf(const char* driver, const char* device) {
  std::string name = driver ? driver : "";
  std::string file =
      win::EqualsNoCase(name, kSpoolerDriverName) ? SpoolerDriverFile(device) : InstalledDriverFile(name);
  return file.empty() ? nullptr : LoadPrinterDriver(file);
}

// The driver's default device mode with what the application set in its own.
DEVMODEA CompleteDevMode(const MinidriverData& data, const char* device, const DEVMODEA* asked) {
  DEVMODEA mode{};
  // The name is cut to 31 characters plus the terminator. CreateContext names the printer lock by
  // this field, so the cut form is what counts there.
  std::snprintf(mode.dmDeviceName, sizeof mode.dmDeviceName, "%s", device ? device : data.model.c_str());
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  // The driver's data must list at least one paper and one resolution, as front() on an empty
  // vector is undefined.
  mode.dmPaperSize = data.papers.front().number;
  mode.dmPrintQuality = data.resolutions.front().xDpi;
  mode.dmYResolution = data.resolutions.front().yDpi;
  mode.dmCopies = 1;
  if (!asked) return mode;
  // A field is taken over only if its bit is set in dmFields. An application that sets
  // DM_PAPERSIZE alone, with paper 9, gets paper 9 but keeps portrait and the default resolution,
  // whatever its other fields contain.
  if (asked->dmFields & DM_ORIENTATION) mode.dmOrientation = asked->dmOrientation;
  if (asked->dmFields & DM_PAPERSIZE) mode.dmPaperSize = asked->dmPaperSize;
  if (asked->dmFields & DM_PAPERLENGTH) mode.dmPaperLength = asked->dmPaperLength;
  if (asked->dmFields & DM_PAPERWIDTH) mode.dmPaperWidth = asked->dmPaperWidth;
  if (asked->dmFields & DM_PRINTQUALITY) mode.dmPrintQuality = asked->dmPrintQuality;
  if (asked->dmFields & DM_YRESOLUTION) mode.dmYResolution = asked->dmYResolution;
  mode.dmFields |= asked->dmFields;
  return mode;
}

// What a device context is for: printing, or only the driver's answers (an information context).
enum class ContextUse { kPrinting, kInformationOnly };

HDC CreateContext(const char* driver, const char* device, const char* port, const DEVMODEA* mode,
                  ContextUse use) {
  const PrinterDriverModule* module = LoadDriverOf(driver, device);
  if (!module) return 0;
  auto context = std::make_shared<DeviceContext>();
  context->driver = module;
  context->mode = CompleteDevMode(*module->characterisation, device, mode);
  context->printer = std::make_unique<PrinterLock>(context->mode.dmDeviceName);
  if (module->exports->Enable(&context->info, 1, device, port, &context->mode) <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (use == ContextUse::kPrinting) {
    if (module->exports->Enable(&context->device, 0, device, port, &context->mode) <= 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    context->surface = std::make_unique<MonoPage>(context->info.dpHorzRes, context->info.dpVertRes);
    context->device.surface = context->surface.get();
  }
  std::lock_guard lock(contexts_mutex);
  HDC hdc = next_hdc++;
  contexts[hdc] = context;
  return hdc;
}

int Control(DeviceContext& context, int escape, const void* in, void* out) {
  if (context.InformationOnly()) return SP_ERROR;
  return context.driver->exports->Control(&context.device, static_cast<int16_t>(escape),
                                          const_cast<void*>(in), out);
}

bool BlackIndexIsZero(const BITMAPINFO* info) {
  // Tells whether colour 0 is the dark one, by comparing the sum of its components with 384. Black
  // gives 0 and so true; white gives 765 and so false; a grey of 128 each gives exactly 384 and
  // counts as light.
  const RGBQUAD& zero = info->bmiColors[0];
  return zero.rgbRed + zero.rgbGreen + zero.rgbBlue < 3 * 128;
}

}  // namespace

HDC CreateDCA(const char* driver, const char* device, const char* port, const DEVMODEA* mode) {
  return CreateContext(driver, device, port, mode, ContextUse::kPrinting);
}

HDC CreateICA(const char* driver, const char* device, const char* port, const DEVMODEA* mode) {
  return CreateContext(driver, device, port, mode, ContextUse::kInformationOnly);
}

int32_t DriverDeviceCapabilities(const char* driver, const char* device, const char* port, WORD index,
                                 char* output, const DEVMODEA* mode) {
  // The question needs no device context: the driver is loaded and asked directly, without being
  // enabled first.
  const PrinterDriverModule* module = LoadDriverOf(driver, device);
  if (!module) return -1;
  DEVMODEA asked = CompleteDevMode(*module->characterisation, device, mode);
  return module->exports->DeviceCapabilities(device, port, index, output, &asked);
}

BOOL DeleteDC(HDC hdc) {
  std::shared_ptr<DeviceContext> context;
  {
    std::lock_guard lock(contexts_mutex);
    auto found = contexts.find(hdc);
    if (found == contexts.end()) return FALSE;
    context = found->second;
    // The handle is removed under the lock but the driver is disabled outside it, so a slow driver
    // does not block other contexts. Of two concurrent deletions only one finds the entry, and
    // Disable runs once.
    contexts.erase(found);
  }
  RegisterAbortProc(hdc, nullptr);
  if (!context->InformationOnly()) context->driver->exports->Disable(&context->device);
  return TRUE;
}

int Escape(HDC hdc, int escape, int, const void* in, void* out) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  return context ? Control(*context, escape, in, out) : SP_ERROR;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context) return SP_ERROR;
  RegisterAbortProc(hdc, proc);
  // The driver is given the address of the handle, not the procedure, because QueryAbort finds the
  // procedure by handle. The address points at this function's parameter and is valid only during
  // the call.
  return Control(*context, SETABORTPROC, &hdc, nullptr);
}

// A document waits while another one prints on the same printer; the application's abort
// procedure is asked meanwhile, so that the wait can be cancelled.
int StartDocA(HDC hdc, const DOCINFOA* info) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context || !info || context->InformationOnly()) return SP_ERROR;
  // If the lock is not obtained, the driver has not yet heard of the document and there is nothing
  // to undo.
  if (!context->printer->Take([hdc] { return QueryAbort(hdc, 0) != FALSE; })) return SP_ERROR;
  DOCINFO16 passed{kDocInfoSize, info->lpszDocName, info->lpszOutput};
  int result = Control(*context, STARTDOC, info->lpszDocName ? info->lpszDocName : "", &passed);
  if (result <= 0) {
    // A driver that refuses the document must not keep the printer blocked for others.
    context->printer->Release();
    return SP_ERROR;
  }
  context->in_document = true;
  return result;
}

int StartPage(HDC hdc) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context || !context->in_document) return SP_ERROR;
  // The same surface serves every page, so without this the previous page's pixels would show
  // through.
  context->surface->Clear();
  return 1;
}

int EndPage(HDC hdc) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context || !context->in_document) return SP_ERROR;
  // An empty rectangle from the driver marks the end of the page. With three bands the loop asks
  // four times: three answers fill band and the fourth leaves it empty. Leaving early on an abort
  // or error keeps in_document set and the printer locked, so the application still has to call
  // AbortDoc or EndDoc.
  for (;;) {
    if (!QueryAbort(hdc, 0)) return SP_APPABORT;
    RECT band{};
    int result = Control(*context, NEXTBAND, nullptr, &band);
    if (result <= 0) return SP_ERROR;
    if (IsRectEmpty(band)) return 1;
  }
}

// The driver's failure to finish the document (the fax not written, or not handed over) is
// the application's: SP_ERROR with the driver's last error.
int EndDoc(HDC hdc) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context || !context->in_document) return SP_ERROR;
  context->in_document = false;
  int result = Control(*context, ENDDOC, nullptr, nullptr) > 0 ? 1 : SP_ERROR;
  // Released only after the driver has finished, and on failure too, so that a waiting document
  // can start.
  context->printer->Release();
  return result;
}

// Unlike EndDoc, this does not require an open document; the driver gets ABORTDOC in any case
// unless the context is for information only.
int AbortDoc(HDC hdc) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context) return SP_ERROR;
  context->in_document = false;
  int result = Control(*context, ABORTDOC, nullptr, nullptr) > 0 ? 1 : SP_ERROR;
  context->printer->Release();
  return result;
}

int GetDeviceCaps(HDC hdc, int index) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context) return 0;
  // The answers come from the record filled at creation, so information contexts can give them
  // too. An unknown index yields 0, just like an unknown handle.
  const GDIINFO& info = context->info;
  switch (index) {
    case HORZRES:
      return info.dpHorzRes;
    case VERTRES:
      return info.dpVertRes;
    case LOGPIXELSX:
      return info.dpLogPixelsX;
    case LOGPIXELSY:
      return info.dpLogPixelsY;
    case PHYSICALWIDTH:
      return info.dpPhysWidth;
    case PHYSICALHEIGHT:
      return info.dpPhysHeight;
    default:
      return 0;
  }
}

int StretchDIBits(HDC hdc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src, int y_src,
                  int src_width, int src_height, const void* bits, const BITMAPINFO* info, UINT,
                  uint32_t rop) {
  std::shared_ptr<DeviceContext> context = ContextOf(hdc);
  if (!context || !context->surface || !info || info->bmiHeader.biBitCount != 1 || rop != SRCCOPY ||
      dest_width <= 0 || dest_height <= 0 || src_width <= 0 || src_height <= 0) {
    return 0;
  }
  const int width = info->bmiHeader.biWidth;
  // Rows of a bitmap are padded to 32 bits: a width of 32 gives 63 / 32 * 4 = 4 bytes, a width of
  // 33 gives 64 / 32 * 4 = 8. A negative height only signals top-down rows, so its absolute value
  // is the row count and its sign is passed separately.
  const MonoBitmapView bitmap{static_cast<const uint8_t*>(bits),  width,
                              std::abs(info->bmiHeader.biHeight), static_cast<size_t>((width + 31) / 32 * 4),
                              info->bmiHeader.biHeight < 0,       BlackIndexIsZero(info)};
  StretchMonoBits(*context->surface, {x_dest, y_dest, dest_width, dest_height}, bitmap,
                  {x_src, y_src, src_width, src_height});
  return dest_height;
}
