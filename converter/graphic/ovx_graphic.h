// The OVX picture: a fax file as a picture of the component library, one page shown at a time,
// standard-resolution pages at their true aspect (each line twice). kelvofax registers it at
// start, so that picture loading and the file dialogs' filters know OVX files.
#pragma once

#include <istream>
#include <string>

#include "platform/vcl/picture.h"
#include "unpacker/page_rows.h"

class TOrvOVXGraphic : public TGraphic {
 public:
  TOrvOVXGraphic() = default;
  ~TOrvOVXGraphic() override;
  TOrvOVXGraphic(const TOrvOVXGraphic&) = delete;
  TOrvOVXGraphic& operator=(const TOrvOVXGraphic&) = delete;

  // Reads the fax and shows its first page; the pack's exceptions for a file that cannot be
  // read or is no fax (EFaxBadFormat).
  void LoadFromFile(const std::string& FileName) override;
  // The same for a fax read from the stream (kept in a temporary file of its own meanwhile).
  void LoadFromStream(std::istream& Stream) override;
  bool Empty() const override { return page_count_ == 0; }
  // The page shown: its width, and its lines at fine resolution.
  int Width() const override;
  int Height() const override;
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

  int PageCount() const { return page_count_; }
  int PageNumber() const { return page_number_; }
  // Shows page `Value` (from 1): EInvalidPageNumber for one the fax lacks.
  void SetPageNumber(int Value);

 private:
  void Load(const std::string& fileName);
  void ForgetTemporaryFile();

  std::string file_name_;
  std::string temporary_file_;  // the host file holding a fax read from a stream
  int page_count_ = 0;
  int page_number_ = 0;
  PageRows page_;
};

// Registers TOrvOVXGraphic with the picture formats: "OVX", "Velt OVX Format".
void RegisterOvxGraphic();
