// The fax printer's icons: the client's window icon (a fax machine) as PNG images 48, 128 and 512
// pixels square, made at build time by make_fax_printer_icons.py. They are the printer's
// printer-icons and the icons of the web pages (their header's and the browser's tab).
#pragma once

#include <pappl/pappl.h>

#include <cstddef>

namespace ipp {

struct PngIcon {
  int size;  // pixels across and down
  const unsigned char* data;
  size_t length;
};

inline constexpr int kFaxPrinterIconCount = 3;
// Smallest first, as printer-icons lists them.
extern const PngIcon kFaxPrinterIcons[kFaxPrinterIconCount];

// The icons as the driver hands them to PAPPL.
void SetFaxPrinterIcons(pappl_icon_t (&icons)[kFaxPrinterIconCount]);
// The web pages show the fax printer's icons instead of PAPPL's; before PAPPL adds its own.
void AddWebPageIcons(pappl_system_t* system);

}  // namespace ipp
