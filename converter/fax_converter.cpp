#include "converter/fax_converter.h"

#include <memory>

#include "converter/bitmap_source.h"
#include "converter/convert_engine.h"
#include "converter/fax_papers.h"
#include "converter/ovx_fax_file.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/strings.h"
#include "platform/win/base/ascii.h"
#include "unpacker/file_extension.h"

namespace {

// The engine's options from the component's settings; EBadArgument for a paper of no known name.
converter::ConvertOptions OptionsOf(TOrvCustomFaxConverter& component, TFaxResolution resolution,
                                    const std::string& paper_name,
                                    const std::function<void(int, const std::string&)>& status,
                                    const std::function<bool()>& aborted) {
  converter::ConvertOptions options;
  options.resolution = resolution == frFine ? converter::Resolution::kFine : converter::Resolution::kStandard;
  if (!paper_name.empty()) {
    std::optional<converter::Paper> paper = converter::PaperByName(paper_name);
    if (!paper) RaiseForCode(&component, ecBadArgument);
    if (paper) options.paper = *paper;
  }
  options.onPage = status;
  options.aborted = aborted;
  return options;
}

}  // namespace

void TOrvCustomFaxConverter::SetInFileName(const std::string& Value) {
  if (win::EqualsNoCase(Value, in_file_name_)) return;
  in_file_name_ = Value;
  out_file_name_ = Value.substr(0, ExtensionDot(Value)) + ".OVX";
}

void TOrvCustomFaxConverter::ConvertToFax() { ConvertFilesToFax({in_file_name_}); }

void TOrvCustomFaxConverter::ConvertFilesToFax(const std::vector<std::string>& Files) {
  options_ >> coAbort;
  converter::ConvertOptions options = OptionsOf(
      *this, resolution_, paper_name_, [this](int page, const std::string& input) { DoStatus(input, page); },
      [this] { return options_.Contains(coAbort); });
  RaiseForCode(this, converter::ConvertToOvx(Files, out_file_name_, options));
}

namespace {

// One page of `source` as the whole fax `file`; 0 or the engine's code.
int32_t ConvertOnePage(converter::PageSource& source, const std::string& file,
                       const converter::ConvertOptions& options) {
  converter::OvxFaxFile fax;
  if (int32_t code = fax.Create(file, options.resolution)) return code;
  std::string details;
  if (int32_t code = converter::ConvertPages(
          source, file, converter::AreaOf(options.paper, options.resolution), fax, options, &details)) {
    return code;
  }
  return fax.Finish();
}

}  // namespace

void TOrvCustomFaxConverter::ConvertBitmapToFax(const TBitmap& Bitmap) {
  options_ >> coAbort;
  converter::ConvertOptions options = OptionsOf(
      *this, resolution_, paper_name_, [this](int page, const std::string&) { DoStatus("", page); }, nullptr);
  std::unique_ptr<converter::PageSource> source = converter::BitmapSource(Bitmap);
  RaiseForCode(this, ConvertOnePage(*source, out_file_name_, options));
}

void TOrvCustomFaxConverter::ConvertLinesToFax(int Width, int Height) {
  options_ >> coAbort;
  if (Width <= 0 || Height <= 0) RaiseForCode(this, ecBadArgument);
  converter::ConvertOptions options = OptionsOf(
      *this, resolution_, paper_name_, [this](int page, const std::string&) { DoStatus("", page); }, nullptr);
  // The rows are fax pixels at the resolution the fax is made in.
  converter::PageInfo page{static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), 204,
                           resolution_ == frFine ? 196.0 : 98.0, converter::PixelKind::kBilevel};
  // An exception of the handler ends the page as its code, and is raised again from that.
  std::unique_ptr<converter::PageSource> source =
      converter::CallerRowsSource(page, [this, page](uint32_t y, uint8_t* bytes) -> int32_t {
        std::fill(bytes, bytes + page.RowBytes(), 0);
        try {
          DoReadLine(static_cast<int>(y), bytes, static_cast<int>(page.RowBytes()));
        } catch (const std::exception& error) {
          return CodeOfException(error);
        }
        return 0;
      });
  RaiseForCode(this, ConvertOnePage(*source, out_file_name_, options));
}

void TOrvCustomFaxConverter::DoStatus(const std::string& FName, int PageNum) {
  if (on_status_) on_status_(this, FName, PageNum);
}

void TOrvCustomFaxConverter::DoReadLine(int LineNum, uint8_t* Data, int Len) {
  if (on_read_line_) on_read_line_(this, LineNum, Data, Len);
}

bool TOrvFaxConverter::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  if (SameText(name, "Resolution")) {
    SetResolution(
        reader.Enumeration<TFaxResolution>(value, {{"frFine", frFine}, {"frStandard", frStandard}}));
  } else if (SameText(name, "Options")) {
    TConverterOptionsSet options;
    for (const std::string& element : value.Elements) {
      TFormValue option;
      option.Kind = TValueKind::Identifier;
      option.Text = element;
      options << reader.Enumeration<TConverterOption>(option, {{"coAbort", coAbort}});
    }
    SetOptions(options);
  } else if (SameText(name, "PaperName")) {
    SetPaperName(reader.String(value));
  } else if (SameText(name, "InFileName")) {
    SetInFileName(reader.String(value));
  } else if (SameText(name, "OutFileName")) {
    SetOutFileName(reader.String(value));
  } else {
    return TOrvCustomFaxConverter::ReadProperty(reader, name, value);
  }
  return true;
}
