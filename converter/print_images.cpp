#include "converter/print_images.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "converter/image_files.h"
#include "converter/page_fitting.h"
#include "converter/page_renderer.h"
#include "ovx/ovx_format.h"
#include "pack/orv_error_text.h"
#include "printing/raster_page.h"

namespace converter {

namespace {

// Lines of a page collected on the device's page.
class DevicePage : public LineSink {
 public:
  DevicePage(const printing::PageGeometry& device, int line_width) : page_(device), line_width_(line_width) {}
  int32_t PutLine(const uint8_t* bits) override {
    page_.PutLine(y_++, bits, static_cast<unsigned>(line_width_));
    return 0;
  }
  printing::PrintPage Take() { return page_.Take(); }

 private:
  printing::RasterPage page_;
  int line_width_;
  unsigned y_ = 0;
};

}  // namespace

bool IsImageStart(const std::string& start) { return !ImageMediaType(start).empty(); }

bool RenderImageFile(const std::string& path, const printing::PageGeometry& page, printing::PageSink& sink,
                     std::string* error) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  int32_t code = 0;
  std::string details;
  std::unique_ptr<PageSource> source = OpenImageFile(absolute, &code, &details);
  const Resolution resolution = page.yDpi < 150 ? Resolution::kStandard : Resolution::kFine;
  // What reaches the fax: the driver keeps a fax line of a wider page.
  const PageArea area{static_cast<uint32_t>(std::min(page.width, kFaxLineWidth)),
                      static_cast<uint32_t>(page.height)};
  while (source) {
    bool found = false;
    PageInfo info;
    if ((code = source->NextPage(&found, &info)) != 0 || !found) break;
    FittedPage fitted = FitPage(info, resolution, area);
    DevicePage device(page, fitted.lineWidth);
    if ((code = RenderPage(*source, info, fitted, device)) != 0) break;
    if (!sink.Take(device.Take(), error)) return false;
  }
  if (code == 0) return true;
  if (source) details = source->Reason();
  *error = path + ": " + ErrorText(code) + (details.empty() ? "" : ": " + details);
  return false;
}

}  // namespace converter
