#include "ipp/fax_printer_attributes.h"

#include <sys/statvfs.h>

#include <iterator>

#include "ipp/job_overrides.h"
#include "platform/win/files/win_path.h"

namespace ipp {

ipp_t* FaxPrinterAttributes() {
  ipp_t* attributes = ippNew();
  ippAddBoolean(attributes, IPP_TAG_PRINTER, "preferred-attributes-supported", 0);
  ippAddStrings(attributes, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), "overrides-supported",
                static_cast<int>(std::size(kOverrideSelectors)), nullptr, kOverrideSelectors);
  ippAddString(attributes, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), "print-rendering-intent-default",
               nullptr, "auto");
  ippAddString(attributes, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD),
               "print-rendering-intent-supported", nullptr, "auto");
  ippAddString(attributes, IPP_TAG_PRINTER, IPP_CONST_TAG(IPP_TAG_KEYWORD), "pwg-raster-document-sheet-back",
               nullptr, "normal");
  return attributes;
}

void UpdateFaxRoom(pappl_printer_t* printer) {
  pappl_supply_t room{};
  room.color = PAPPL_SUPPLY_COLOR_NO_COLOR;
  std::snprintf(room.description, sizeof room.description, "Room for faxes on drive C:");
  room.is_consumed = true;
  room.type = PAPPL_SUPPLY_TYPE_OTHER;
  room.level = -1;
  const win::ResolvedPath drive = win::ResolveWinPath("C:\\");
  struct statvfs disk {};
  if (drive.error == 0 && statvfs(drive.host.c_str(), &disk) == 0 && disk.f_blocks > 0) {
    room.level = static_cast<int>(100 * disk.f_bavail / disk.f_blocks);
  }
  papplPrinterSetSupplies(printer, 1, &room);
}

void IdentifyFaxPrinter(pappl_printer_t* printer, pappl_identify_actions_t, const char* message) {
  papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "Identify-Printer: %s",
                  message && *message ? message : "here I am");
}

}  // namespace ipp
