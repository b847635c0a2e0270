#include "converter/convert_engine.h"

#include <memory>

#include "converter/bitmap_source.h"
#include "converter/fax_papers.h"
#include "converter/image_files.h"
#include "converter/ovx_fax_file.h"
#include "converter/page_renderer.h"
#include "ovx/ovx_format.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "platform/win/files/win_path.h"
#include "printing/print_input.h"

namespace converter {

namespace {

constexpr int kFaxXDpi = 204;

int LineDpi(Resolution resolution) { return resolution == Resolution::kFine ? 196 : 98; }

std::string ReasonOf(int32_t code, const std::string& details) {
  std::string text = ErrorText(code);
  return details.empty() ? text : text + ": " + details;
}

}  // namespace

int32_t ConvertPages(PageSource& source, const std::string& input, const PageArea& area, OvxFaxFile& fax,
                     const ConvertOptions& options, std::string* details) {
  for (;;) {
    bool found = false;
    PageInfo page;
    int32_t code = source.NextPage(&found, &page);
    if (code == 0 && !found) return 0;
    if (code == 0) {
      FittedPage fitted = FitPage(page, options.resolution, area);
      code = fax.StartPage(fitted.lineWidth);
      if (code == 0) code = RenderPage(source, page, fitted, fax);
      if (code == 0) code = fax.EndPage();
    }
    if (code != 0) {
      *details = source.Reason();
      return code;
    }
    if (options.onPage) options.onPage(fax.Pages(), input);
    if (options.aborted && options.aborted()) return ecConvertAbort;
  }
}

namespace {

// Text pages as ovxprint prints them, rendered by Ghostscript on the paper at the fax's
// resolution, each written into the fax as soon as it is rendered.
class TextPages : public PageSink {
 public:
  TextPages(const std::string& input, OvxFaxFile& fax, const ConvertOptions& options)
      : input_(input),
        fax_(fax),
        options_(options),
        area_(AreaOf(options.paper.width > 0 ? options.paper : kLetterPaper, options.resolution)) {}

  PageGeometry Geometry() const {
    return {static_cast<int>(area_.width), static_cast<int>(area_.lines), kFaxXDpi,
            LineDpi(options_.resolution)};
  }
  bool Take(const PrintPage& page, std::string* error) override {
    // Rendered for the paper, which may be a little wider than the fax line.
    std::unique_ptr<PageSource> source =
        PbmPageSource(page.image, kFaxXDpi, LineDpi(options_.resolution), kFaxLineWidth);
    code_ = ConvertPages(*source, input_, area_, fax_, options_, error);
    return code_ == 0;
  }
  void Warn(const std::string&) override {}
  int32_t Code() const { return code_; }

 private:
  const std::string& input_;
  OvxFaxFile& fax_;
  const ConvertOptions& options_;
  PageArea area_;
  int32_t code_ = 0;
};

int32_t ConvertText(const std::string& input, const std::string& host, OvxFaxFile& fax,
                    const ConvertOptions& options, std::string* details) {
  TextPages pages(input, fax, options);
  if (RenderInput(host, InputKind::kText, pages.Geometry(), {}, pages, details)) return 0;
  return pages.Code() != 0 ? pages.Code() : ecBadGraphicsFormat;
}

// Text is what is neither an image nor any other kind of document.
bool IsText(const std::string& host) {
  InputKind kind;
  std::string error;
  return DetectInput(host, &kind, &error) && kind == InputKind::kText;
}

int32_t ConvertInput(const std::string& input, OvxFaxFile& fax, const ConvertOptions& options,
                     std::string* details) {
  int32_t code = 0;
  std::unique_ptr<PageSource> source = OpenImageFile(input, &code, details);
  if (source)
    return ConvertPages(*source, input, AreaOf(options.paper, options.resolution), fax, options, details);
  if (code != ecBadGraphicsFormat || !details->empty()) return code;
  const std::string host = win::ResolveWinPath(input).host.string();
  return IsText(host) ? ConvertText(input, host, fax, options, details) : code;
}

}  // namespace

int32_t ConvertToOvx(const std::vector<std::string>& inputs, const std::string& ovxFile,
                     const ConvertOptions& options, std::vector<InputFailure>* failures) {
  std::vector<InputFailure> found;
  OvxFaxFile fax;
  int32_t created = fax.Create(ovxFile, options.resolution);
  if (created != 0) found.push_back({ovxFile, created, ErrorText(created)});
  for (const std::string& input : inputs) {
    if (created != 0) break;
    std::string details;
    int32_t code = ConvertInput(input, fax, options, &details);
    if (fax.WriteError() != 0) {
      found.push_back({ovxFile, code, ErrorText(code)});
      break;
    }
    if (code != 0) found.push_back({input, code, ReasonOf(code, details)});
  }
  if (found.empty()) {
    if (int32_t code = fax.Finish()) found.push_back({ovxFile, code, ErrorText(code)});
  }
  int32_t result = found.empty() ? 0 : found.front().code;
  if (failures) *failures = std::move(found);
  return result;
}

int32_t ConvertTiffToOvx(const std::string& tiffFile, const std::string& ovxFile,
                         const ConvertOptions& options, std::vector<InputFailure>* failures) {
  return ConvertToOvx({tiffFile}, ovxFile, options, failures);
}

}  // namespace converter
