#include "converter/graphic/ovx_graphic.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"

TOrvOVXGraphic::~TOrvOVXGraphic() { ForgetTemporaryFile(); }

void TOrvOVXGraphic::LoadFromFile(const std::string& FileName) {
  ForgetTemporaryFile();
  Load(FileName);
}

void TOrvOVXGraphic::LoadFromStream(std::istream& Stream) {
  ForgetTemporaryFile();
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string name = (folder / "kelvofax-ovx-XXXXXX").string();
  int fd = mkstemp(name.data());
  if (fd < 0) RaiseForCode(nullptr, ecAccessDenied);
  close(fd);
  temporary_file_ = name;
  {
    std::ofstream out(name, std::ios::binary);
    out << Stream.rdbuf();
    if (!out.flush()) RaiseForCode(nullptr, ecDiskFull);
  }
  Load(name);
}

void TOrvOVXGraphic::Load(const std::string& fileName) {
  uint32_t count = 0;
  RaiseForCode(nullptr, ReadPageCount(fileName.c_str(), &count));
  file_name_ = fileName;
  page_count_ = static_cast<int>(count);
  page_number_ = 0;
  page_ = {};
  if (page_count_ > 0) SetPageNumber(1);
}

void TOrvOVXGraphic::ForgetTemporaryFile() {
  if (temporary_file_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_file_, ignored);
  temporary_file_.clear();
}

int TOrvOVXGraphic::Width() const { return static_cast<int>(page_.width); }

int TOrvOVXGraphic::Height() const { return static_cast<int>(page_.fine ? page_.height : page_.height * 2); }

void TOrvOVXGraphic::SetPageNumber(int Value) {
  if (Value < 1 || Value > page_count_) RaiseForCode(nullptr, ecInvalidPageNumber);
  PageRows page;
  RaiseForCode(nullptr, UnpackPageToRows(file_name_.c_str(), Value, &page));
  page_ = std::move(page);
  page_number_ = Value;
}

void TOrvOVXGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const {
  const int width = Width();
  const int height = Height();
  if (width == 0 || height == 0 || Rect.Width() <= 0 || Rect.Height() <= 0) return;
  for (int y = 0; y < Rect.Height(); ++y) {
    uint32_t row = static_cast<uint32_t>(static_cast<int64_t>(y) * height / Rect.Height());
    if (!page_.fine) row /= 2;
    for (int x = 0; x < Rect.Width(); ++x) {
      uint32_t column = static_cast<uint32_t>(static_cast<int64_t>(x) * width / Rect.Width());
      Canvas.SetPixel(Rect.Left + x, Rect.Top + y, page_.IsBlack(column, row) ? clBlack : clWhite);
    }
  }
}

void RegisterOvxGraphic() {
  TPicture::RegisterFileFormat("OVX", "Velt OVX Format", [] { return std::make_unique<TOrvOVXGraphic>(); });
}
