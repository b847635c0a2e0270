#include "ipp/fax_printer_icons.h"

namespace ipp {

void SetFaxPrinterIcons(pappl_icon_t (&icons)[kFaxPrinterIconCount]) {
  for (int i = 0; i < kFaxPrinterIconCount; ++i) {
    icons[i].data = kFaxPrinterIcons[i].data;
    icons[i].datalen = kFaxPrinterIcons[i].length;
  }
}

void AddWebPageIcons(pappl_system_t* system) {
  // Where PAPPL shows its own: the small one in the header, the medium one in the browser's tab.
  papplSystemAddResourceData(system, "/navicon.png", "image/png", kFaxPrinterIcons[0].data,
                             kFaxPrinterIcons[0].length);
  papplSystemAddResourceData(system, "/favicon.png", "image/png", kFaxPrinterIcons[1].data,
                             kFaxPrinterIcons[1].length);
}

}  // namespace ipp
