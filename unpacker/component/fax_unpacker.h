// The fax unpacker component: turns the pages of an OVX file into one BMP or one TIFF file per
// page. Every operation runs on a fresh engine state made from the component's settings, and
// the engine's failures are raised as the pack's exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "pack/orv_base_component.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/form_reader.h"
#include "platform/vcl/set.h"
#include "unpacker/ovx_file_reader.h"

struct UnpackState;

enum TUnpackerOption { uoYield, uoAbort };

// A set of unpacker options.
using TUnpackerOptionsSet = TSet<TUnpackerOption, 2>;

enum TAutoScaleMode { asNone, asDoubleHeight, asHalfWidth };

// Sender is the component. Starting and Ending mark the calls before and after a page's lines.
using TUnpackOutputLineEvent =
    std::function<void(TComponent* Sender, bool Starting, bool Ending, uint8_t* Data, int Len, int PageNum)>;
// After each line record (or block of a bit stream) of the page and once at its end.
using TUnpackStatusEvent = std::function<void(TComponent* Sender, const std::string& FName, int PageNum,
                                              int BytesUnpacked, int BytesToUnpack)>;

class TOrvCustomFaxUnpacker : public TOrvBaseComponent {
 public:
  explicit TOrvCustomFaxUnpacker(TComponent* AOwner);
  ~TOrvCustomFaxUnpacker() override;

  // The page count of the file named by InFileName. It starts a conversion: every later
  // operation raises EFaxFileChanged once the name holds another file, or this one changed.
  int NumPages();
  // True when page 1 of that file has lines of 2048 pixels.
  bool FirstPageIsWide();
  // Page `Page` (from 1) as a new monochrome bitmap, owned by the caller: 2048 pixels wide when
  // page 1 is wide, else 1728, the page at its top left and white to its right.
  std::unique_ptr<TBitmap> UnpackPageToBitmap(int Page);
  // Writes page `Page` as the BMP file named exactly OutFileName; one cut short by a write
  // error is removed.
  void UnpackPageToBmp(int Page);
  // Writes page `Page` as a TIFF file: OutFileName, with ".TIF" appended when it has no
  // extension; for an empty OutFileName, InFileName with the extension ".TIF".
  void UnpackPageToTiff(int Page);

 protected:
  // Called for every line the engine hands to this component's line callback.
  virtual void DoOutputLine(bool Starting, bool Ending, uint8_t* Data, int Len, int PageNum);
  virtual void DoStatus(const std::string& FName, int PageNum, int BytesUnpacked, int BytesToUnpack);

  // Replaces the engine state by a fresh one with this component's settings and takes the
  // names for the engine. Raises
  // EBadArgument for a whitespace range whose end is above its start, and for a file name of
  // more than 255 characters.
  void PrepareEngine();
  // The state of the last operation; none before the first.
  UnpackState* EngineState() const { return state_; }

  TUnpackerOptionsSet Options() const { return options_; }
  // Takes effect at once on the state of a running operation: uoYield sets or clears yielding,
  // uoAbort ends the page being decoded.
  void SetOptions(TUnpackerOptionsSet Value);
  bool WhitespaceCompression() const { return whitespace_compression_; }
  void SetWhitespaceCompression(bool Value) { whitespace_compression_ = Value; }
  uint32_t WhitespaceFrom() const { return whitespace_from_; }
  void SetWhitespaceFrom(uint32_t Value) { whitespace_from_ = Value; }
  uint32_t WhitespaceTo() const { return whitespace_to_; }
  void SetWhitespaceTo(uint32_t Value) { whitespace_to_ = Value; }
  bool Scaling() const { return scaling_; }
  void SetScaling(bool Value) { scaling_ = Value; }
  // The scale factors; a value of 0 is ignored.
  uint32_t HorizMult() const { return horiz_mult_; }
  void SetHorizMult(uint32_t Value) { SetFactor(horiz_mult_, Value); }
  uint32_t HorizDiv() const { return horiz_div_; }
  void SetHorizDiv(uint32_t Value) { SetFactor(horiz_div_, Value); }
  uint32_t VertMult() const { return vert_mult_; }
  void SetVertMult(uint32_t Value) { SetFactor(vert_mult_, Value); }
  uint32_t VertDiv() const { return vert_div_; }
  void SetVertDiv(uint32_t Value) { SetFactor(vert_div_, Value); }
  TAutoScaleMode AutoScaleMode() const { return auto_scale_mode_; }
  void SetAutoScaleMode(TAutoScaleMode Value) { auto_scale_mode_ = Value; }
  const std::string& InFileName() const { return in_file_name_; }
  // A name that differs from the old one (in more than letter case) also makes OutFileName the
  // new name without its extension.
  void SetInFileName(const std::string& Value);
  const std::string& OutFileName() const { return out_file_name_; }
  void SetOutFileName(const std::string& Value) { out_file_name_ = Value; }
  const TUnpackOutputLineEvent& OnOutputLine() const { return on_output_line_; }
  void SetOnOutputLine(TUnpackOutputLineEvent Value) { on_output_line_ = std::move(Value); }
  const TUnpackStatusEvent& OnStatus() const { return on_status_; }
  void SetOnStatus(TUnpackStatusEvent Value) { on_status_ = std::move(Value); }

 private:
  static void SetFactor(uint32_t& factor, uint32_t value) {
    if (value != 0) factor = value;
  }
  // The engine's callbacks; the state's owner is the component.
  static int32_t LineDispatcher(UnpackState* state, uint16_t lineFlags, uint8_t* line, int32_t pageNumber,
                                uint32_t length);
  static void StatusDispatcher(UnpackState* state, const char* fileName, int32_t pageNumber,
                               int32_t bytesUnpacked, int32_t bytesToUnpack);
  // Runs a decoding engine call, during which no other operation may replace the state.
  template <typename Call>
  int32_t Decoding(Call call);

  TUnpackerOptionsSet options_{uoYield};
  bool whitespace_compression_ = false;
  uint32_t whitespace_from_ = 0;
  uint32_t whitespace_to_ = 0;
  bool scaling_ = false;
  uint32_t horiz_mult_ = 1;
  uint32_t horiz_div_ = 1;
  uint32_t vert_mult_ = 1;
  uint32_t vert_div_ = 1;
  TAutoScaleMode auto_scale_mode_ = asDoubleHeight;
  std::string in_file_name_;
  std::string out_file_name_;
  TUnpackOutputLineEvent on_output_line_;
  TUnpackStatusEvent on_status_;
  // The names as the engine gets them, taken when an operation starts.
  std::string engine_in_name_;
  std::string engine_out_name_;
  UnpackState* state_ = nullptr;
  OvxFileMark in_file_mark_;  // the file NumPages found under InFileName
  bool decoding_ = false;
};

// The unpacker as forms hold it: every setting published.
class TOrvFaxUnpacker : public TOrvCustomFaxUnpacker {
 public:
  using TOrvCustomFaxUnpacker::TOrvCustomFaxUnpacker;

  using TOrvCustomFaxUnpacker::AutoScaleMode;
  using TOrvCustomFaxUnpacker::HorizDiv;
  using TOrvCustomFaxUnpacker::HorizMult;
  using TOrvCustomFaxUnpacker::InFileName;
  using TOrvCustomFaxUnpacker::OnOutputLine;
  using TOrvCustomFaxUnpacker::OnStatus;
  using TOrvCustomFaxUnpacker::Options;
  using TOrvCustomFaxUnpacker::OutFileName;
  using TOrvCustomFaxUnpacker::Scaling;
  using TOrvCustomFaxUnpacker::SetAutoScaleMode;
  using TOrvCustomFaxUnpacker::SetHorizDiv;
  using TOrvCustomFaxUnpacker::SetHorizMult;
  using TOrvCustomFaxUnpacker::SetInFileName;
  using TOrvCustomFaxUnpacker::SetOnOutputLine;
  using TOrvCustomFaxUnpacker::SetOnStatus;
  using TOrvCustomFaxUnpacker::SetOptions;
  using TOrvCustomFaxUnpacker::SetOutFileName;
  using TOrvCustomFaxUnpacker::SetScaling;
  using TOrvCustomFaxUnpacker::SetVertDiv;
  using TOrvCustomFaxUnpacker::SetVertMult;
  using TOrvCustomFaxUnpacker::SetWhitespaceCompression;
  using TOrvCustomFaxUnpacker::SetWhitespaceFrom;
  using TOrvCustomFaxUnpacker::SetWhitespaceTo;
  using TOrvCustomFaxUnpacker::VertDiv;
  using TOrvCustomFaxUnpacker::VertMult;
  using TOrvCustomFaxUnpacker::WhitespaceCompression;
  using TOrvCustomFaxUnpacker::WhitespaceFrom;
  using TOrvCustomFaxUnpacker::WhitespaceTo;

  // The published settings a form description holds.
  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};
