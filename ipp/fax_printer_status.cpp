#include "ipp/fax_printer_status.h"

#include "ipp/fax_printer_attributes.h"
#include "ipp/fax_printer_turn.h"
#include "ipp/job_faxes.h"
#include "ipp/printer_notice.h"
#include "printing/fax_printer.h"

namespace ipp {

bool UpdateFaxPrinterState(pappl_printer_t* printer, std::string* reason) {
  const bool installed = printing::FaxPrinterInstalled(reason);
  UpdateFaxRoom(printer);
  SetFaxPrinterOffline(!installed);
  if (installed) {
    papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OFFLINE);
  } else {
    papplPrinterSetReasons(printer, PAPPL_PREASON_OFFLINE, PAPPL_PREASON_NONE);
  }
  return installed;
}

bool FaxPrinterStatus(pappl_printer_t* printer) {
  std::unique_lock<std::mutex> turn(FaxPrinterTurn(), std::try_to_lock);
  if (!turn) return true;
  std::string reason;
  UpdateFaxPrinterState(printer, &reason);
  // The history PAPPL cleaned since takes its jobs' faxes along.
  RemoveFaxesOfForgottenJobs(printer);
  return true;
}

}  // namespace ipp
