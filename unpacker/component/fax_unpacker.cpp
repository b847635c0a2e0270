#include "unpacker/component/fax_unpacker.h"

#include <exception>

#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/stream_errors.h"
#include "platform/win/base/ascii.h"
#include "platform/win/files/rtl_file.h"
#include "unpacker/file_extension.h"
#include "unpacker/tiff_page.h"
#include "unpacker/unpack_engine.h"

namespace {

constexpr int kNarrowPageWidth = 1728;
constexpr int kWidePageWidth = 2048;
// The engine took its file names from text buffers of 256 bytes.
constexpr size_t kMaxFileNameLength = 255;
constexpr uint16_t kAllFlags = 0xFFFF;

uint32_t OneIfZero(uint32_t factor) { return factor == 0 ? 1 : factor; }

struct PageBitmapDeleter {
  void operator()(PageBitmap* bitmap) const { DeletePageBitmap(bitmap); }
};

}  // namespace

TOrvCustomFaxUnpacker::TOrvCustomFaxUnpacker(TComponent* AOwner) : TOrvBaseComponent(AOwner) {}

TOrvCustomFaxUnpacker::~TOrvCustomFaxUnpacker() { DoneUnpackState(state_); }

void TOrvCustomFaxUnpacker::SetOptions(TUnpackerOptionsSet Value) {
  if (state_) {
    if (Value.Contains(uoYield)) {
      SetUnpackFlags(state_, ufYield);
    } else {
      ClearUnpackFlags(state_, ufYield);
    }
    if (Value.Contains(uoAbort)) SetUnpackFlags(state_, ufAbort);
  }
  options_ = Value;
}

void TOrvCustomFaxUnpacker::SetInFileName(const std::string& Value) {
  if (win::EqualsNoCase(Value, in_file_name_)) return;
  in_file_name_ = Value;
  out_file_name_ = Value.substr(0, ExtensionDot(Value));
  in_file_mark_ = {};
}

void TOrvCustomFaxUnpacker::PrepareEngine() {
  // A handler running inside a page (a status report, a dispatched message) must not free the
  // state the engine is working with.
  if (decoding_) throw EORVException(std::string("The fax unpacker is busy with a page"));
  if (in_file_name_.size() > kMaxFileNameLength || out_file_name_.size() > kMaxFileNameLength) {
    RaiseForCode(this, ecBadArgument);
  }
  // Handlers may assign the names while a page is decoded; the engine keeps to these copies.
  engine_in_name_ = in_file_name_;
  engine_out_name_ = out_file_name_;
  DoneUnpackState(state_);
  RaiseForCode(this, InitUnpackState(state_, this, LineDispatcher));
  SetStatusCallback(state_, StatusDispatcher);
  state_->inFileMark = &in_file_mark_;
  ClearUnpackFlags(state_, kAllFlags);
  if (options_.Contains(uoYield)) SetUnpackFlags(state_, ufYield);
  if (auto_scale_mode_ == asDoubleHeight) SetUnpackFlags(state_, ufDoubleHeight);
  if (auto_scale_mode_ == asHalfWidth) SetUnpackFlags(state_, ufHalfWidth);
  if (whitespace_compression_) {
    RaiseForCode(this, SetWhitespaceRange(state_, whitespace_from_, whitespace_to_));
  }
  if (scaling_) {
    SetScaleFactors(state_, OneIfZero(horiz_mult_), OneIfZero(horiz_div_), OneIfZero(vert_mult_),
                    OneIfZero(vert_div_));
  }
}

template <typename Call>
int32_t TOrvCustomFaxUnpacker::Decoding(Call call) {
  struct Flag {
    bool& on;
    explicit Flag(bool& flag) : on(flag) { on = true; }
    ~Flag() { on = false; }
  } flag(decoding_);
  return call();
}

int TOrvCustomFaxUnpacker::NumPages() {
  PrepareEngine();
  in_file_mark_ = {};
  TOvxFileHeader header{};
  if (RaiseForCode(this, ReadFileHeader(state_, engine_in_name_.c_str(), &header)) < 0) return 0;
  return header.pageCount;
}

bool TOrvCustomFaxUnpacker::FirstPageIsWide() {
  PrepareEngine();
  TOvxPageHeader header{};
  if (RaiseForCode(this, FindPageHeader(state_, engine_in_name_.c_str(), 1, &header)) < 0) return false;
  return (header.flags & pfWide2048) != 0;
}

std::unique_ptr<TBitmap> TOrvCustomFaxUnpacker::UnpackPageToBitmap(int Page) {
  PrepareEngine();
  int32_t width = 0;
  int32_t height = 0;
  PageBitmap* handle = nullptr;
  int32_t result = Decoding([&] {
    return UnpackPageToBitmapHandle(state_, engine_in_name_.c_str(), Page, true, &width, &height, &handle);
  });
  std::unique_ptr<PageBitmap, PageBitmapDeleter> page(handle);
  if (RaiseForCode(this, result) < 0) return nullptr;
  if (!page) {
    RaiseForCode(this, ecCantMakeBitmap);
    return nullptr;
  }
  // The picture is made at the nominal width at once rather than made and widened after.
  const int nominal_width = FirstPageIsWide() ? kWidePageWidth : kNarrowPageWidth;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->AssignMonochromeRows(nominal_width, height, page->bits.data(), static_cast<int>(page->rowBytes),
                               width);
  return bitmap;
}

void TOrvCustomFaxUnpacker::UnpackPageToBmp(int Page) {
  const std::string out_file_name = out_file_name_;
  std::unique_ptr<TBitmap> bitmap = UnpackPageToBitmap(Page);
  if (!bitmap) return;
  try {
    bitmap->SaveToFile(out_file_name);
  } catch (const EWriteError&) {
    // A page file cut short (a full disk) is no page: it goes, as a TIFF one does.
    rtl::Erase(out_file_name);
    throw;
  }
}

void TOrvCustomFaxUnpacker::UnpackPageToTiff(int Page) {
  PrepareEngine();
  RaiseForCode(this, Decoding([&] {
                 return UnpackPageToTiffFile(state_, engine_in_name_.c_str(), engine_out_name_.c_str(), Page);
               }));
}

void TOrvCustomFaxUnpacker::DoOutputLine(bool Starting, bool Ending, uint8_t* Data, int Len, int PageNum) {
  if (on_output_line_) on_output_line_(this, Starting, Ending, Data, Len, PageNum);
}

void TOrvCustomFaxUnpacker::DoStatus(const std::string& FName, int PageNum, int BytesUnpacked,
                                     int BytesToUnpack) {
  if (on_status_) on_status_(this, FName, PageNum, BytesUnpacked, BytesToUnpack);
}

int32_t TOrvCustomFaxUnpacker::LineDispatcher(UnpackState* state, uint16_t lineFlags, uint8_t* line,
                                              int32_t pageNumber, uint32_t length) {
  auto* unpacker = static_cast<TOrvCustomFaxUnpacker*>(state->owner);
  int32_t code = 0;
  try {
    unpacker->DoOutputLine((lineFlags & lfStartOfPage) != 0, (lineFlags & lfEndOfPage) != 0, line,
                           static_cast<int>(length), pageNumber);
    return 0;
  } catch (const std::exception& exception) {
    code = CodeOfException(exception);
  } catch (...) {
    code = CodeOfException(std::exception());
  }
  // A handler's exception always stops the page, also one whose code is not negative.
  return code < 0 ? code : CodeOfException(std::exception());
}

void TOrvCustomFaxUnpacker::StatusDispatcher(UnpackState* state, const char* fileName, int32_t pageNumber,
                                             int32_t bytesUnpacked, int32_t bytesToUnpack) {
  auto* unpacker = static_cast<TOrvCustomFaxUnpacker*>(state->owner);
  // The component's own name is handed on without making a new text.
  if (fileName == unpacker->engine_in_name_.c_str()) {
    unpacker->DoStatus(unpacker->engine_in_name_, pageNumber, bytesUnpacked, bytesToUnpack);
  } else {
    unpacker->DoStatus(fileName ? fileName : "", pageNumber, bytesUnpacked, bytesToUnpack);
  }
}

bool TOrvFaxUnpacker::ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) {
  auto factor = [&](void (TOrvFaxUnpacker::*set)(uint32_t)) {
    (this->*set)(static_cast<uint32_t>(reader.Integer(value)));
  };
  if (SameText(name, "AutoScaleMode")) {
    SetAutoScaleMode(reader.Enumeration<TAutoScaleMode>(
        value, {{"asNone", asNone}, {"asDoubleHeight", asDoubleHeight}, {"asHalfWidth", asHalfWidth}}));
  } else if (SameText(name, "Options")) {
    TUnpackerOptionsSet options;
    for (const std::string& element : value.Elements) {
      TFormValue option;
      option.Kind = TValueKind::Identifier;
      option.Text = element;
      options << reader.Enumeration<TUnpackerOption>(option, {{"uoYield", uoYield}, {"uoAbort", uoAbort}});
    }
    SetOptions(options);
  } else if (SameText(name, "WhitespaceCompression")) {
    SetWhitespaceCompression(reader.Boolean(value));
  } else if (SameText(name, "WhitespaceFrom")) {
    factor(&TOrvFaxUnpacker::SetWhitespaceFrom);
  } else if (SameText(name, "WhitespaceTo")) {
    factor(&TOrvFaxUnpacker::SetWhitespaceTo);
  } else if (SameText(name, "Scaling")) {
    SetScaling(reader.Boolean(value));
  } else if (SameText(name, "HorizMult")) {
    factor(&TOrvFaxUnpacker::SetHorizMult);
  } else if (SameText(name, "HorizDiv")) {
    factor(&TOrvFaxUnpacker::SetHorizDiv);
  } else if (SameText(name, "VertMult")) {
    factor(&TOrvFaxUnpacker::SetVertMult);
  } else if (SameText(name, "VertDiv")) {
    factor(&TOrvFaxUnpacker::SetVertDiv);
  } else if (SameText(name, "InFileName")) {
    SetInFileName(reader.String(value));
  } else if (SameText(name, "OutFileName")) {
    SetOutFileName(reader.String(value));
  } else {
    return TOrvCustomFaxUnpacker::ReadProperty(reader, name, value);
  }
  return true;
}
