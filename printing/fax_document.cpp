#include "printing/fax_document.h"

#include <cstring>
#include <vector>

#include "ovx/notification_protocol.h"
#include "ovx/ovx_format.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/format_message.h"

namespace {

std::string PaperList(const std::vector<FaxPaper>& papers) {
  std::string list;
  for (const FaxPaper& paper : papers) list += (list.empty() ? "" : ", ") + paper.name;
  return list;
}

// Draws one page: device-resolution pages 1:1, a PBM as PbmPixelsPerDot says, from the page's
// top-left corner.
void DrawPage(HDC hdc, const PrintPage& page) {
  const PbmImage& image = page.image;
  // Device-independent bitmaps pad their rows to 32 bits; a PBM row is often that already.
  const size_t row_bytes = static_cast<size_t>((image.width + 31) / 32 * 4);
  const uint8_t* rows = image.bits.data();
  std::vector<uint8_t> padded;
  // 1728 pixels take 216 bytes, a multiple of 4, and are drawn in place; 1734 take 217 and are
  // copied into rows of 220.
  if (row_bytes != static_cast<size_t>(image.RowBytes())) {
    padded.assign(row_bytes * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(padded.data() + row_bytes * y,
                  image.bits.data() + static_cast<size_t>(y) * image.RowBytes(), image.RowBytes());
    }
    rows = padded.data();
  }
  BITMAPINFO info{};
  // The negative height says that the top row comes first, as in a PBM; a positive one would print
  // the page upside down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 1, 0, 0, 0, 0, 2, 2};
  info.bmiColors[0] = {255, 255, 255, 0};  // 0 bits are white, 1 bits black, as in PBM
  int width = image.width, height = image.height;
  if (!page.madeForDevice) {
    const int x_step = PbmPixelsPerDot(GetDeviceCaps(hdc, LOGPIXELSX));
    const int y_step = PbmPixelsPerDot(GetDeviceCaps(hdc, LOGPIXELSY));
    // Rounds up so that a partial step still gets a dot: 1735 pixels at 2 per dot become 868. The
    // axes are scaled apart because their resolutions can differ.
    width = (width + x_step - 1) / x_step;
    height = (height + y_step - 1) / y_step;
  }
  StretchDIBits(hdc, 0, 0, width, height, 0, 0, image.width, image.height, rows, &info, DIB_RGB_COLORS,
                SRCCOPY);
}

}  // namespace

std::unique_ptr<FaxDocument> FaxDocument::Open(const DocumentSettings& settings, std::string* error) {
  const FaxPrinter printer = FindFaxPrinter();
  const std::vector<FaxPaper> papers = PapersOf(printer);
  if (papers.empty()) {
    *error = NotInstalledReason();
    return nullptr;
  }
  std::optional<FaxPaper> paper = FindPaper(papers, settings.paper);
  if (!paper) {
    *error = "unknown paper \"" + settings.paper + "\" (" + PaperList(papers) + ")";
    return nullptr;
  }
  DEVMODEA mode{};
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_YRESOLUTION;
  mode.dmOrientation = settings.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  mode.dmPaperSize = static_cast<int16_t>(paper->number);
  mode.dmYResolution = settings.standard ? 98 : 196;
  HDC hdc = CreateDCA(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), &mode);
  if (!hdc) {
    *error = NotInstalledReason();
    return nullptr;
  }
  return std::unique_ptr<FaxDocument>(new FaxDocument(hdc));
}

FaxDocument::~FaxDocument() {
  Abort();
  DeleteDC(hdc_);
}

PageGeometry FaxDocument::Geometry() const {
  return {GetDeviceCaps(hdc_, HORZRES), GetDeviceCaps(hdc_, VERTRES), GetDeviceCaps(hdc_, LOGPIXELSX),
          GetDeviceCaps(hdc_, LOGPIXELSY)};
}

bool FaxDocument::Start(const std::string& title, ABORTPROC abort, std::string* error) {
  SetAbortProc(hdc_, abort);
  pages_ = 0;
  DOCINFOA document{sizeof(DOCINFOA), title.c_str(), nullptr};
  started_ = StartDocA(hdc_, &document) > 0;
  if (started_) return true;
  DWORD reason = GetLastError();
  *error = reason == ERROR_CANCELLED
               ? "printing cancelled"
               : "the fax printer could not start the document: " + win::SystemErrorText(reason);
  return false;
}

bool FaxDocument::Print(const PrintPage& page, std::string* error) {
  if (pages_ == kOvxPageLimit) {
    *error = "the document has more than " + std::to_string(kOvxPageLimit) + " pages, the most one fax holds";
    Abort();
    return false;
  }
  int ended = StartPage(hdc_);
  if (ended > 0) {
    DrawPage(hdc_, page);
    ended = EndPage(hdc_);
  }
  if (ended > 0) {
    ++pages_;
    return true;
  }
  *error = ended == SP_APPABORT ? "printing cancelled" : "the fax printer failed to print a page";
  Abort();
  return false;
}

bool FaxDocument::End(std::string* error) {
  started_ = false;
  if (EndDoc(hdc_) > 0) return true;
  DWORD reason = GetLastError();
  if (reason == kNoClientError) {
    *error = std::string("no client is receiving; the fax is in ") + kDriverOutputFile;
  } else if (reason & kFaxNotSavedBit) {
    char kept_in[256] = {};
    Escape(hdc_, kEscapeKeptFax, 0, nullptr, kept_in);
    *error = "the fax did not reach the fax folder: " + win::SystemErrorText(reason & ~kFaxNotSavedBit) +
             " The client keeps it in " + (kept_in[0] ? kept_in : "a file of its own") + ".";
  } else {
    *error = "the fax printer could not write the fax: " + win::SystemErrorText(reason);
  }
  return false;
}

void FaxDocument::Abort() {
  if (started_) AbortDoc(hdc_);
  started_ = false;
}
