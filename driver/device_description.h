// The fax printer as a device: its units, resolutions, paper, source, quality and font, and the
// texts and version record that the driver file carries. The universal driver builds the device
// from these; the installer reads the texts back from the file.
#pragma once

#include <cstdint>
#include <span>

#include "ovx/ovx_format.h"
#include "platform/gdi/ddi.h"
#include "platform/win/modules/version_record.h"

constexpr uint16_t kDeviceUnitsPerInchX = 204;
constexpr uint16_t kDeviceUnitsPerInchY = 196;
// The widest printable line (8.47 inches) is the fax line, kFaxLineWidth.

struct PaperExtent {
  uint16_t width;  // device units
  uint16_t height;
  friend bool operator==(const PaperExtent&, const PaperExtent&) = default;
};
// User-defined paper is held between these, which are equal: it is always this size.
constexpr PaperExtent kUserPaperMinimum{1728, 2156};
constexpr PaperExtent kUserPaperMaximum{1728, 2156};

struct DeviceResolution {
  const char* name;
  uint16_t nameText;  // its number in the string table
  uint16_t dpiX;
  uint16_t dpiY;
  uint16_t unitsPerDotX;  // device units per dot
  uint16_t unitsPerDotY;
};

// "High" (204 x 196, the fine fax resolution) and "Standard" (204 x 98).
std::span<const DeviceResolution> DeviceResolutions();

constexpr uint16_t kUserDefinedPaper = DMPAPER_USER;

// A paper size; every one has zero margins.
struct PaperSize {
  uint16_t number;  // the Windows paper number
  const char* name;
  PaperExtent extent;  // {0, 0} for user-defined paper: the device mode gives it
  bool centred;        // the printable area is centred on the paper
};

// Letter, Letter Small, Ledger, Legal, Statement, A4, A4 Small and User-defined, by number.
std::span<const PaperSize> PaperSizes();

constexpr uint16_t kPaperSourceBin = 1;  // the one paper source
constexpr uint16_t kMostCopies = 1;      // copies per page
constexpr uint16_t kTextQualityNameText = 259;
constexpr char kDeviceFontName[] = "Roman 10cpi";  // fixed pitch, the only device font
// The model prints landscape graphics itself: the universal driver hands over landscape
// pages unturned and the driver turns them.
constexpr bool kTurnsLandscapeItself = true;

// String table numbers that others look up.
constexpr uint16_t kModelNameText = 1;
constexpr uint16_t kPortNameText = 15000;
constexpr uint16_t kPrinterCommentText = 15001;
constexpr uint16_t kPrintProcessorText = 15004;
constexpr uint16_t kDataTypeText = 15005;

struct DriverText {
  uint16_t number;
  const char* text;
};

// The string table of the driver file, in number order.
std::span<const DriverText> DriverTexts();
// nullptr for a number the table lacks.
const char* FindDriverText(uint16_t number);

constexpr char kDriverModuleName[] = "OVXGEN";
constexpr char kDriverDescription[] = "DDRV OVXGEN";
constexpr char kDriverFileName[] = "OVXGEN.DRV";

// Version 4.1.0.0 with the driver's description and names, U.S. English and Windows Latin-1.
win::VersionRecord DriverVersionRecord();
