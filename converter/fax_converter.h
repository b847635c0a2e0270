// The fax converter component: makes OVX faxes from TIFF, PCX, DCX, BMP and text files, from a
// TBitmap and from rows its OnReadLine handler hands in. Each operation writes OutFileName
// whole or not at all, and the engine's failures are raised as the pack's exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pack/orv_base_component.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/form_reader.h"
#include "platform/vcl/set.h"

enum TConverterOption { coAbort };
using TConverterOptionsSet = TSet<TConverterOption, 1>;

enum TFaxResolution { frFine, frStandard };

// After each page written: the input it came from and its page number in the fax.
using TConvertStatusEvent = std::function<void(TComponent* Sender, const std::string& FName, int PageNum)>;
// Fills row `LineNum` (from 0) of a page given by rows: Len bytes, bilevel (1 = black, the
// leftmost pixel in the most significant bit).
using TConvertReadLineEvent = std::function<void(TComponent* Sender, int LineNum, uint8_t* Data, int Len)>;

class TOrvCustomFaxConverter : public TOrvBaseComponent {
 public:
  using TOrvBaseComponent::TOrvBaseComponent;

  // InFileName's pages into OutFileName.
  void ConvertToFax();
  // The pages of every file, in order, into OutFileName.
  void ConvertFilesToFax(const std::vector<std::string>& Files);
  // The bitmap as one page of OutFileName (its pixels taken as fax pixels).
  void ConvertBitmapToFax(const TBitmap& Bitmap);
  // One bilevel page of Width x Height fax pixels at the fax's resolution, whose rows OnReadLine
  // fills, into OutFileName.
  void ConvertLinesToFax(int Width, int Height);

 protected:
  virtual void DoStatus(const std::string& FName, int PageNum);
  virtual void DoReadLine(int LineNum, uint8_t* Data, int Len);

  // Including coAbort from an OnStatus handler ends the conversion with EConvertAbort; the next
  // operation starts afresh.
  TConverterOptionsSet Options() const { return options_; }
  void SetOptions(TConverterOptionsSet Value) { options_ = Value; }
  TFaxResolution Resolution() const { return resolution_; }
  void SetResolution(TFaxResolution Value) { resolution_ = Value; }
  // One of the fax printer's paper names; larger pictures are fitted into it and pages have its
  // length. Empty: pages as long as their pictures.
  const std::string& PaperName() const { return paper_name_; }
  void SetPaperName(const std::string& Value) { paper_name_ = Value; }
  const std::string& InFileName() const { return in_file_name_; }
  // A new name also makes OutFileName the name with the extension ".OVX".
  void SetInFileName(const std::string& Value);
  const std::string& OutFileName() const { return out_file_name_; }
  void SetOutFileName(const std::string& Value) { out_file_name_ = Value; }
  const TConvertStatusEvent& OnStatus() const { return on_status_; }
  void SetOnStatus(TConvertStatusEvent Value) { on_status_ = std::move(Value); }
  const TConvertReadLineEvent& OnReadLine() const { return on_read_line_; }
  void SetOnReadLine(TConvertReadLineEvent Value) { on_read_line_ = std::move(Value); }

 private:
  TConverterOptionsSet options_;
  TFaxResolution resolution_ = frFine;
  std::string paper_name_;
  std::string in_file_name_;
  std::string out_file_name_;
  TConvertStatusEvent on_status_;
  TConvertReadLineEvent on_read_line_;
};

// The converter as forms hold it: every setting published.
class TOrvFaxConverter : public TOrvCustomFaxConverter {
 public:
  using TOrvCustomFaxConverter::TOrvCustomFaxConverter;

  using TOrvCustomFaxConverter::InFileName;
  using TOrvCustomFaxConverter::OnReadLine;
  using TOrvCustomFaxConverter::OnStatus;
  using TOrvCustomFaxConverter::Options;
  using TOrvCustomFaxConverter::OutFileName;
  using TOrvCustomFaxConverter::PaperName;
  using TOrvCustomFaxConverter::Resolution;
  using TOrvCustomFaxConverter::SetInFileName;
  using TOrvCustomFaxConverter::SetOnReadLine;
  using TOrvCustomFaxConverter::SetOnStatus;
  using TOrvCustomFaxConverter::SetOptions;
  using TOrvCustomFaxConverter::SetOutFileName;
  using TOrvCustomFaxConverter::SetPaperName;
  using TOrvCustomFaxConverter::SetResolution;

  // The published settings a form description holds.
  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;
};
