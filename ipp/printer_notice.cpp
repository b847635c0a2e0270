#include "ipp/printer_notice.h"

#include <atomic>

#include "printing/fax_printer.h"
#include "printing/fax_receiver.h"

namespace ipp {

namespace {

constexpr char kNoClientMessage[] =
    "No client is receiving faxes: start kelvofax on the fax printer's machine, else every job ends "
    "aborted (its fax is kept with the job).";

std::atomic<bool> fax_printer_offline{false};

}  // namespace

void SetFaxPrinterOffline(bool offline) { fax_printer_offline = offline; }

PrinterNotice CurrentPrinterNotice() {
  if (fax_printer_offline) return {nullptr, printing::NotInstalledReason()};
  if (printing::FindFaxReceiver() != printing::FaxReceiver::kNone) return {};
  return {kNoClientReason, kNoClientMessage};
}

}  // namespace ipp
