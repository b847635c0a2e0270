/*
 * Supplies the printer list, either from a replacement source or from the current machine's
 * spooler. The Windows version decides the record level asked for. Without a current machine, or
 * when the enumeration fails, the spooler's list is empty.
 */
#include "platform/vcl/spooler_printers.h"

#include <mutex>

#include "platform/win/files/machine.h"
#include "platform/win/spooler/winspool.h"

namespace {

std::mutex source_mutex;
TSpoolerPrinterSource source;

// The records of an enumeration at one level, in a buffer aligned for them.
template <typename Info>
std::vector<Info> EnumeratePrinters(DWORD level, std::vector<uint64_t>& buffer) {
  DWORD needed = 0, returned = 0;
  // The first call passes no buffer and only learns the size needed.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &returned);
  // Rounds up to whole 8-byte words: 20 bytes give 3 words, and 0 bytes still give 1, so the
  // buffer has an address.
  buffer.assign(needed / sizeof(uint64_t) + 1, 0);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, reinterpret_cast<BYTE*>(buffer.data()),
                     static_cast<DWORD>(buffer.size() * sizeof(uint64_t)), &needed, &returned)) {
    return {};
  }
  const Info* infos = reinterpret_cast<const Info*>(buffer.data());
  return std::vector<Info>(infos, infos + returned);
}

std::vector<TSpoolerPrinter> SpoolerList() {
  std::vector<TSpoolerPrinter> printers;
  if (!win::HasCurrentMachine()) return printers;
  // The records point to names inside this buffer, so it must outlive the loops that copy them
  // into strings.
  std::vector<uint64_t> buffer;
  if (win::CurrentMachine().Version().nt) {
    for (const PRINTER_INFO_4A& info : EnumeratePrinters<PRINTER_INFO_4A>(4, buffer)) {
      printers.push_back({info.pPrinterName, ""});
    }
  } else {
    for (const PRINTER_INFO_5A& info : EnumeratePrinters<PRINTER_INFO_5A>(5, buffer)) {
      printers.push_back({info.pPrinterName, info.pPortName});
    }
  }
  return printers;
}

}  // namespace

std::vector<TSpoolerPrinter> SpoolerPrinters() {
  TSpoolerPrinterSource current;
  {
    // Only the copy is made under the lock; the source runs outside it and may take its time or
    // replace itself.
    std::lock_guard lock(source_mutex);
    current = source;
  }
  return current ? current() : SpoolerList();
}

void SetSpoolerPrinterSource(TSpoolerPrinterSource new_source) {
  std::lock_guard lock(source_mutex);
  source = std::move(new_source);
}
