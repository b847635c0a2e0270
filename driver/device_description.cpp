#include "driver/device_description.h"

namespace {

// Dots per inch times units per dot gives the device units per inch: 98 dots of 2 units make 196,
// the same as 196 dots of 1 unit.
constexpr DeviceResolution kResolutions[] = {
    {"High", 257, 204, 196, 1, 1},
    {"Standard", 258, 204, 98, 1, 2},
};

// Extents are inches times 204 across and 196 down: Letter is 8.5 x 204 = 1734 by 11 x 196 = 2156.
constexpr PaperSize kPapers[] = {
    {1, "Letter", {1734, 2156}, false},    {2, "Letter Small", {1734, 2156}, false},
    {4, "Ledger", {3468, 2156}, false},    {5, "Legal", {1734, 2744}, false},
    {6, "Statement", {1122, 1666}, false}, {9, "A4", {1687, 2291}, false},
    {10, "A4 Small", {1687, 2291}, true},  {kUserDefinedPaper, "User-defined", {0, 0}, true},
};

constexpr DriverText kTexts[] = {
    {kModelNameText, "Print to Fax"},
    {257, "High"},
    {258, "Standard"},
    {kTextQualityNameText, "Fax"},
    {kPortNameText, "PRINTFAX:"},
    {kPrinterCommentText, "Print to this device to generate an OVX file"},
    {kPrintProcessorText, "WinPrint"},
    {kDataTypeText, "RAW"},
};

}  // namespace

std::span<const DeviceResolution> DeviceResolutions() { return kResolutions; }

std::span<const PaperSize> PaperSizes() { return kPapers; }

std::span<const DriverText> DriverTexts() { return kTexts; }

const char* FindDriverText(uint16_t number) {
  for (const DriverText& text : kTexts) {
    if (text.number == number) return text.text;
  }
  return nullptr;
}

win::VersionRecord DriverVersionRecord() {
  win::VersionRecord record = win::MakeVersionRecord({4, 1, 0, 0}, {4, 1, 0, 0},
                                                     {{"FileVersion", "4.01.0.0"},
                                                      {"ProductVersion", "4.01"},
                                                      {"FileDescription", "OVX Fax Printer Driver Engine"},
                                                      {"InternalName", "OVXPDENG.RES"},
                                                      {"OriginalFilename", "OVXPDENG.RES"}});
  record.fixed.dwFileType = VFT_DRV;
  record.fixed.dwFileSubtype = VFT2_DRV_PRINTER;
  return record;
}
