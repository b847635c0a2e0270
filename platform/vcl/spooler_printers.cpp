#include "platform/vcl/spooler_printers.h"

#include <mutex>

namespace {

std::mutex source_mutex;
TSpoolerPrinterSource source;

}  // namespace

std::vector<TSpoolerPrinter> SpoolerPrinters() {
  TSpoolerPrinterSource current;
  {
    std::lock_guard lock(source_mutex);
    current = source;
  }
  return current ? current() : std::vector<TSpoolerPrinter>{};
}

void SetSpoolerPrinterSource(TSpoolerPrinterSource new_source) {
  std::lock_guard lock(source_mutex);
  source = std::move(new_source);
}
