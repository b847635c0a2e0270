// Pictures of the component library: TGraphic (a picture of one file format), the canvas it is
// drawn on, and TPicture with its registry of file formats, which loads a picture by the file's
// extension and gives the file dialogs their filter of the known formats.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/exceptions.h"
#include "platform/vcl/graphics.h"

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// A surface of Width x Height pixels that graphics draw on, white at first.
class TCanvas {
 public:
  TCanvas(int Width, int Height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour of a pixel; clWhite outside the surface.
  TColor Pixel(int X, int Y) const;
  // Sets a pixel; nothing outside the surface.
  void SetPixel(int X, int Y, TColor Color);
  // The graphic at its own size with its top left at (X, Y).
  void Draw(int X, int Y, const class TGraphic& Graphic);
  // The graphic stretched into the rectangle.
  void StretchDraw(const TRect& Rect, const class TGraphic& Graphic);

 private:
  int width_;
  int height_;
  std::vector<TColor> pixels_;
};

// Raised for a file no registered format reads, and by a graphic for data it cannot read.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual void LoadFromFile(const std::string& FileName) = 0;
  virtual void LoadFromStream(std::istream& Stream) = 0;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws the picture stretched into the rectangle of the canvas.
  virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;
};

// What makes a new, empty graphic of a format.
using TGraphicClass = std::function<std::unique_ptr<TGraphic>()>;

class TPicture {
 public:
  // Makes the graphic of the file's format, by its extension, and loads it: EInvalidGraphic
  // "Unknown picture file extension (.xyz)" for an extension no format has.
  void LoadFromFile(const std::string& FileName);
  // The picture loaded last; null before.
  TGraphic* Graphic() const { return graphic_.get(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Registers a format under a file extension (without the dot, any letter case); a format
  // registered again under the same extension replaces the one before.
  static void RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                 TGraphicClass GraphicClass);

 private:
  std::unique_ptr<TGraphic> graphic_;
};

// The file dialogs' filter of every registered format, all of them first:
// "All (*.ovx)|*.ovx|Velt OVX Format (*.ovx)|*.ovx".
std::string GraphicFilter();
