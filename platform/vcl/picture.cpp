#include "platform/vcl/picture.h"

#include <algorithm>
#include <istream>
#include <mutex>

#include "platform/win/base/ascii.h"

namespace {

struct FileFormat {
  std::string extension;  // lower case
  std::string description;
  TGraphicClass graphicClass;
};

// The formats registered; programs register theirs at start.
struct FileFormats {
  std::mutex mutex;
  std::vector<FileFormat> formats;
};

FileFormats& Formats() {
  static FileFormats formats;
  return formats;
}

}  // namespace

TCanvas::TCanvas(int Width, int Height)
    : width_(std::max(Width, 0)),
      height_(std::max(Height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, clWhite) {}

TColor TCanvas::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return clWhite;
  return pixels_[static_cast<size_t>(Y) * width_ + X];
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return;
  pixels_[static_cast<size_t>(Y) * width_ + X] = Color;
}

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
  Graphic.Draw(*this, {X, Y, X + Graphic.Width(), Y + Graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic) { Graphic.Draw(*this, Rect); }

void TPicture::LoadFromFile(const std::string& FileName) {
  size_t dot = FileName.find_last_of('.');
  size_t separator = FileName.find_last_of("\\/:");
  std::string extension = dot == std::string::npos || (separator != std::string::npos && dot < separator)
                              ? ""
                              : FileName.substr(dot + 1);
  TGraphicClass graphic_class;
  {
    FileFormats& formats = Formats();
    std::lock_guard<std::mutex> lock(formats.mutex);
    for (const FileFormat& format : formats.formats) {
      if (format.extension == win::LowerAscii(extension)) graphic_class = format.graphicClass;
    }
  }
  if (!graphic_class) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  std::unique_ptr<TGraphic> graphic = graphic_class();
  graphic->LoadFromFile(FileName);
  graphic_ = std::move(graphic);
}

void TPicture::RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                  TGraphicClass GraphicClass) {
  FileFormats& formats = Formats();
  std::lock_guard<std::mutex> lock(formats.mutex);
  std::string extension = win::LowerAscii(Extension);
  std::erase_if(formats.formats, [&](const FileFormat& format) { return format.extension == extension; });
  formats.formats.push_back({extension, Description, std::move(GraphicClass)});
}

std::string GraphicFilter() {
  FileFormats& formats = Formats();
  std::lock_guard<std::mutex> lock(formats.mutex);
  std::string patterns;
  std::string each;
  for (const FileFormat& format : formats.formats) {
    std::string pattern = "*." + format.extension;
    patterns += (patterns.empty() ? "" : ";") + pattern;
    each += "|" + format.description + " (" + pattern + ")|" + pattern;
  }
  return patterns.empty() ? "" : "All (" + patterns + ")|" + patterns + each;
}
