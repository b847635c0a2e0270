#include "printing/fax_printer.h"

#include <cstring>
#include <filesystem>

#include "cli/shell_word.h"
#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi.h"
#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"
#include "platform/win/spooler/winspool.h"

namespace {

constexpr char kSpoolerDriver[] = "WINSPOOL";
constexpr size_t kPaperNameSize = 64;

bool IsFaxPrinterName(const std::string& name) {
  return win::EqualsNoCase(name, "Print to Fax") || win::EqualsNoCase(name, "OVX Fax Printer");
}

std::string DefaultPrinterName() {
  char device[256] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string entry = device;
  // The entry has the form name,driver,port: "Print to Fax,WINSPOOL,PRINTFAX:" gives "Print to
  // Fax". Without a comma the whole entry is kept.
  return entry.substr(0, entry.find(','));
}

std::optional<FaxPrinter> SpooledFaxPrinter() {
  DWORD needed = 0, count = 0;
  // Called without a buffer just to learn the size in bytes, so its result is not looked at.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return std::nullopt;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    return std::nullopt;
  }
  // The strings these records point to lie in the same buffer, so names and ports are copied out
  // before it goes.
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  const std::string default_name = DefaultPrinterName();
  std::optional<FaxPrinter> found;
  for (DWORD i = 0; i < count; ++i) {
    if (!IsFaxPrinterName(printers[i].pPrinterName)) continue;
    FaxPrinter printer{kSpoolerDriver, printers[i].pPrinterName,
                       printers[i].pPortName ? printers[i].pPortName : ""};
    bool is_default = win::EqualsNoCase(printer.name, default_name);
    // The first fax printer is held until the default one turns up. If "Print to Fax" comes first
    // but "OVX Fax Printer" is the default, the second replaces it and the search stops.
    if (!found || is_default) found = printer;
    if (is_default) break;
  }
  return found;
}

}  // namespace

FaxPrinter FindFaxPrinter() {
  if (std::optional<FaxPrinter> spooled = SpooledFaxPrinter()) return *spooled;
  // The 9x family prints through the 16-bit driver, the NT family through its own.
  return win::CurrentMachine().Version().nt ? FaxPrinter{"OVXPDENT", "OVX Fax Printer", "PRINTFAX:"}
                                            : FaxPrinter{"OVXGEN", "Print to Fax", "PRINTFAX:"};
}

// The command that installs it on this machine comes with it (on 9x the installer asks for the
// Windows setup cabinet, which --source answers).
std::string NotInstalledReason() {
  const win::Machine& machine = win::CurrentMachine();
  std::error_code ec;
  const std::string install = "; install it with: kelvofax --machine " +
                              cli::ShellWord(std::filesystem::absolute(machine.Dir(), ec).string()) +
                              " install";
  if (machine.Version().nt) {
    return "the fax printer is not installed (no OVXPDENT.DLL among the printer drivers)" + install;
  }
  // The driver's file, not the name a printer of the spooler gives its driver (WINSPOOL).
  return "the fax printer is not installed (no OVXGEN.DRV in " + machine.SystemDir() + ")" + install +
         " --source CABINET (the Windows setup cabinet it asks for)";
}

bool FaxPrinterInstalled(std::string* reason) {
  const FaxPrinter printer = FindFaxPrinter();
  if (!PapersOf(printer).empty()) return true;
  *reason = NotInstalledReason();
  return false;
}

std::vector<FaxPaper> PapersOf(const FaxPrinter& printer) {
  auto ask = [&](uint16_t index, char* output) {
    return DriverDeviceCapabilities(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), index,
                                    output, nullptr);
  };
  const int32_t count = ask(DC_PAPERS, nullptr);
  if (count <= 0) return {};
  // Three parallel arrays, filled by the driver without being told their sizes: per paper one
  // number, a 64-byte name and a width and height. Seven papers need 448 bytes of names and 14
  // sizes.
  std::vector<uint16_t> numbers(count);
  std::vector<char> names(count * kPaperNameSize);
  std::vector<int32_t> sizes(2 * count);
  // An answer with another count would leave entries that do not belong together, so the whole
  // list is dropped.
  if (ask(DC_PAPERS, reinterpret_cast<char*>(numbers.data())) != count ||
      ask(DC_PAPERNAMES, names.data()) != count ||
      ask(DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data())) != count) {
    return {};
  }
  std::vector<FaxPaper> papers;
  for (int32_t i = 0; i < count; ++i) {
    if (numbers[i] == DMPAPER_USER) continue;
    const char* name = names.data() + i * kPaperNameSize;
    // A name that fills all 64 bytes has no terminating zero, hence the bounded length.
    papers.push_back(
        {numbers[i], std::string(name, strnlen(name, kPaperNameSize)), sizes[2 * i], sizes[2 * i + 1]});
  }
  return papers;
}

std::optional<FaxPaper> FindPaper(const std::vector<FaxPaper>& papers, const std::string& name) {
  for (const FaxPaper& paper : papers) {
    if (win::EqualsNoCase(paper.name, name)) return paper;
  }
  return std::nullopt;
}
