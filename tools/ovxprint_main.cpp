// ovxprint: prints PBM, text, PDF and PostScript files as one document on the fax printer.
//   ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME] FILE...
#include <csignal>
#include <optional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/device_description.h"
#include "driver/ovxgen_exports.h"
#include "ntside/nt_printer_driver.h"
#include "platform/gdi/gdi.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/win_path.h"
#include "tools/fax_printer.h"
#include "tools/print_input.h"

namespace {

volatile std::sig_atomic_t cancelled = 0;

void Cancel(int) { cancelled = 1; }

// The application's abort procedure: Ctrl-C cancels the job.
BOOL AbortProc(HDC, int) { return cancelled ? FALSE : TRUE; }

struct Options {
  std::string machine;
  bool landscape = false;
  bool standard = false;
  std::string paper = "Letter";
  std::string title;
  std::vector<std::string> files;
};

int Usage() {
  std::fprintf(stderr,
               "usage: ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] "
               "[--title NAME] FILE...\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--machine" && has_value) {
      options->machine = argv[++i];
    } else if (arg == "--paper" && has_value) {
      options->paper = argv[++i];
    } else if (arg == "--title" && has_value) {
      options->title = argv[++i];
    } else if (arg == "--landscape") {
      options->landscape = true;
    } else if (arg == "--standard") {
      options->standard = true;
    } else if (arg == "--") {
      for (++i; i < argc; ++i) options->files.push_back(argv[i]);
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      options->files.push_back(arg);
    }
  }
  return !options->files.empty();
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "ovxprint: %s\n", message.c_str());
  return 1;
}

// Draws one page: device-resolution pages 1:1; a PBM (made at 204 x 196 dots per inch) 1:1 along
// a fine axis and at half size along a standard one, from the page's top-left corner.
void DrawPage(HDC hdc, const PrintPage& page) {
  const PbmImage& image = page.image;
  std::vector<uint8_t> rows;
  const size_t row_bytes = static_cast<size_t>((image.width + 31) / 32 * 4);
  rows.assign(row_bytes * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(rows.data() + row_bytes * y, image.bits.data() + static_cast<size_t>(y) * image.RowBytes(),
                image.RowBytes());
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 1, 0, 0, 0, 0, 2, 2};
  info.bmiColors[0] = {255, 255, 255, 0};  // 0 bits are white, 1 bits black, as in PBM
  int width = image.width, height = image.height;
  if (!page.madeForDevice) {
    if (GetDeviceCaps(hdc, LOGPIXELSX) < 150) width = (width + 1) / 2;
    if (GetDeviceCaps(hdc, LOGPIXELSY) < 150) height = (height + 1) / 2;
  }
  StretchDIBits(hdc, 0, 0, width, height, 0, 0, image.width, image.height, rows.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return Usage();
  const PaperSize* paper = FindPaperByName(options.paper);
  if (!paper || paper->number == kUserDefinedPaper) {
    return Fail("unknown paper \"" + options.paper + "\" (Letter, Letter Small, Ledger, Legal, "
                "Statement, A4, A4 Small)");
  }
  std::vector<InputKind> kinds(options.files.size());
  std::string error;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (!DetectInput(options.files[i], &kinds[i], &error)) return Fail(error);
  }
  if (!win::OpenMachine(options.machine, &error)) return Fail(error);
  RegisterOvxgenDriver();
  RegisterNtPrinterDriver();
  // The fax printer the spooler holds; before it is installed, the driver as it lies: the 9x
  // family prints through the 16-bit driver, the NT family through its own.
  const bool nt = win::CurrentMachine().Version().nt;
  std::optional<FaxPrinter> printer = FindFaxPrinter();
  if (!printer || printer->module.empty()) {
    printer = FaxPrinter{FindDriverText(kModelNameText), FindDriverText(kPortNameText),
                         nt ? kNtDriverModuleName : kDriverModuleName};
  }

  DEVMODEA mode{};
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_YRESOLUTION;
  mode.dmOrientation = options.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  mode.dmPaperSize = static_cast<int16_t>(paper->number);
  mode.dmYResolution = options.standard ? 98 : 196;
  HDC hdc = CreateDCA(printer->module.c_str(), printer->name.c_str(), printer->port.c_str(), &mode);
  if (!hdc) {
    return Fail(nt ? "the fax printer is not installed (no OVXPDENT.DLL among the printer drivers)"
                   : "the fax printer is not installed (no " + std::string(kDriverFileName) + " in " +
                         win::CurrentMachine().SystemDir() + ")");
  }
  PageGeometry geometry{GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES),
                        GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY)};
  std::vector<PrintPage> pages;
  for (size_t i = 0; i < options.files.size(); ++i) {
    std::vector<PrintPage> file_pages;
    if (!RenderInput(options.files[i], kinds[i], geometry, &file_pages, &error)) {
      DeleteDC(hdc);
      return Fail(error);
    }
    for (PrintPage& page : file_pages) pages.push_back(std::move(page));
  }

  std::signal(SIGINT, Cancel);
  std::string title = options.title.empty() ? win::WinFileNameOf(options.files[0]) : options.title;
  SetAbortProc(hdc, AbortProc);
  const std::string document_name = win::Utf8ToAnsi(title);  // the spooler's names are ANSI
  DOCINFOA document{sizeof(DOCINFOA), document_name.c_str(), nullptr};
  if (StartDocA(hdc, &document) <= 0) {
    DeleteDC(hdc);
    return Fail("the fax printer could not start the document");
  }
  for (const PrintPage& page : pages) {
    int ended = StartPage(hdc);
    if (ended > 0) {
      DrawPage(hdc, page);
      ended = EndPage(hdc);
    }
    if (ended <= 0) {
      AbortDoc(hdc);
      DeleteDC(hdc);
      return Fail(cancelled ? "printing cancelled" : "the fax printer failed to print a page");
    }
  }
  int ended = EndDoc(hdc);
  DeleteDC(hdc);
  if (ended <= 0) return Fail("the fax printer could not finish the document");
  std::printf("ovxprint: %zu page%s of \"%s\" printed to the fax printer\n", pages.size(),
              pages.size() == 1 ? "" : "s", title.c_str());
  return 0;
}
