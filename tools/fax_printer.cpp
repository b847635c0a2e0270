/*
 * Looks through the local printers for one with a known fax name, preferring the default printer,
 * then asks the spooler for that printer's driver module. Both spooler queries are made twice:
 * first for the size, then with a buffer of that size.
 */
#include "tools/fax_printer.h"

#include <vector>

#include "platform/win/kernel/handle_api.h"
#include "platform/win/base/ascii.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/win_path.h"
#include "platform/win/spooler/winspool.h"

namespace {

bool IsFaxPrinterName(const std::string& name) {
  return win::EqualsNoCase(name, "Print to Fax") || win::EqualsNoCase(name, "OVX Fax Printer");
}

std::string DefaultPrinterName() {
  char device[256] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  // An entry like "Print to Fax,driver,port" yields the part before the comma; with no comma the
  // whole entry is the name.
  std::string entry = device;
  return entry.substr(0, entry.find(','));
}

// The base name of the module that describes the printer's device: the driver file itself on
// 9x, the raster driver's data file on the NT family.
std::string DriverModule(const std::string& printer) {
  HANDLE handle = 0;
  if (!OpenPrinterA(printer.c_str(), &handle, nullptr)) return "";
  DWORD needed = 0;
  GetPrinterDriverA(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::string module;
  if (needed > 0 && GetPrinterDriverA(handle, nullptr, 2, buffer.data(), needed, &needed)) {
    const char* data_file = reinterpret_cast<DRIVER_INFO_2A*>(buffer.data())->pDataFile;
    std::string file = win::WinFileNameOf(data_file ? data_file : "");
    // Copied into a string, since pDataFile points into the buffer; OVXGEN.DRV gives OVXGEN.
    module = file.substr(0, file.find('.'));
  }
  ClosePrinter(handle);
  return module;
}

}  // namespace

std::optional<FaxPrinter> FindFaxPrinter() {
  DWORD needed = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return std::nullopt;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    return std::nullopt;
  }
  // The names and ports also live in this buffer, so it must outlast the loop.
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  const std::string default_name = DefaultPrinterName();
  std::optional<FaxPrinter> found;
  for (DWORD i = 0; i < count; ++i) {
    if (!IsFaxPrinterName(printers[i].pPrinterName)) continue;
    FaxPrinter printer{printers[i].pPrinterName, printers[i].pPortName ? printers[i].pPortName : "", ""};
    bool is_default = win::EqualsNoCase(printer.name, default_name);
    // The first match is kept unless the default printer turns up later.
    if (!found || is_default) found = printer;
    if (is_default) break;
  }
  // Looked up once, for the chosen printer only; it stays empty if the driver cannot be read.
  if (found) found->module = DriverModule(found->name);
  return found;
}
