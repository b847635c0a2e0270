/*
 * Holds a snapshot of the spooler's printers in two lists with matching positions, one of records
 * and one of display texts, so that one index serves both. Refresh rebuilds the two together.
 */
#include "platform/vcl/printers.h"

#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"

namespace {

constexpr size_t kTextMax = 255;

bool ListsPorts() { return !win::HasCurrentMachine() || !win::CurrentMachine().Version().nt; }

}  // namespace

void TPrinter::SetPrinterIndex(int index) {
  // With two printers the valid positions are -1, 0 and 1.
  if (index < -1 || index >= Printers->Count()) throw EPrinter("Printer selected is not valid");
  index_ = index;
}

void TPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port) {
  // The default is looked up on each call, so a change in WIN.INI counts without a Refresh.
  int index = index_ >= 0 ? index_ : DefaultIndex();
  if (index < 0) throw EPrinter("There is no default printer currently selected");
  const TSpoolerPrinter& printer = printers_[static_cast<size_t>(index)];
  device = printer.Name.substr(0, kTextMax);
  driver.clear();
  port = ListsPorts() ? printer.Port.substr(0, kTextMax) : "";
}

void TPrinter::Refresh() {
  printers_ = SpoolerPrinters();
  Printers->Clear();
  for (const TSpoolerPrinter& printer : printers_) {
    Printers->Add(ListsPorts() ? printer.Name + " on " + printer.Port : printer.Name);
  }
  // An old position could name a different printer in the new list.
  index_ = -1;
}

// The printer that "Device" in section "windows" of WIN.INI names ("name,driver,port").
int TPrinter::DefaultIndex() const {
  if (!win::HasCurrentMachine()) return -1;
  char device[256] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string name(device);
  // "Print to Fax,,PRINTFAX:" becomes "Print to Fax"; a text without a comma stays whole.
  name = name.substr(0, name.find(','));
  for (size_t i = 0; i < printers_.size(); ++i) {
    if (SameText(printers_[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

TPrinter* Printer() {
  static TPrinter* printer = new TPrinter;
  return printer;
}
