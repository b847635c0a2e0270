// The printer says before a job is sent when its jobs cannot reach anyone (printer_notice.h).
// PAPPL 1.3 has no call to set printer-state-message, and its status callback runs too seldom for
// a client that comes and goes; so this takes the place of PAPPL's function that copies a
// printer's state into a response (the program exports it, see CMakeLists.txt), on every
// Get-Printer-Attributes, Get-Printers and CUPS-Get-Printers, and adds the notice there.
#include <dlfcn.h>
#include <pappl/pappl.h>

#include <string_view>

#include "ipp/printer_notice.h"

namespace ipp {

namespace {

bool Requested(cups_array_t* ra, const char* name) {
  return !ra || cupsArrayFind(ra, const_cast<char*>(name));
}

// The last attribute of the name in the message: the printer's state just copied.
ipp_attribute_t* LastAttribute(ipp_t* ipp, std::string_view name) {
  ipp_attribute_t* last = nullptr;
  for (ipp_attribute_t* at = ippFirstAttribute(ipp); at; at = ippNextAttribute(ipp)) {
    if (const char* at_name = ippGetName(at); at_name && name == at_name) last = at;
  }
  return last;
}

// The reason in place of "none", else beside the others. PAPPL's values may be constant, so the
// reason's text must outlast the response.
void AddReason(ipp_t* ipp, ipp_attribute_t* reasons, const char* reason) {
  const int count = ippGetCount(reasons);
  const bool none = count == 1 && std::string_view(ippGetString(reasons, 0, nullptr)) == "none";
  ippSetString(ipp, &reasons, none ? 0 : count, reason);
}

}  // namespace

extern "C" void _papplPrinterCopyStateNoLock(pappl_printer_t* printer, ipp_tag_t group, ipp_t* ipp,
                                             pappl_client_t* client, cups_array_t* ra) {
  using CopyState = void (*)(pappl_printer_t*, ipp_tag_t, ipp_t*, pappl_client_t*, cups_array_t*);
  static const CopyState pappls =
      reinterpret_cast<CopyState>(dlsym(RTLD_NEXT, "_papplPrinterCopyStateNoLock"));
  pappls(printer, group, ipp, client, ra);
  const bool reasons_wanted = Requested(ra, "printer-state-reasons");
  const bool message_wanted = Requested(ra, "printer-state-message");
  if (!reasons_wanted && !message_wanted) return;
  const PrinterNotice notice = CurrentPrinterNotice();
  if (reasons_wanted && notice.reason) {
    if (ipp_attribute_t* reasons = LastAttribute(ipp, "printer-state-reasons"))
      AddReason(ipp, reasons, notice.reason);
  }
  if (message_wanted && !notice.message.empty()) {
    ippDeleteAttribute(ipp, LastAttribute(ipp, "printer-state-message"));
    ippAddString(ipp, group, IPP_TAG_TEXT, "printer-state-message", nullptr, notice.message.c_str());
  }
}

}  // namespace ipp
