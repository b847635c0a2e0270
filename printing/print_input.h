// The documents the printing road prints: PBM images, plain text, PDF, PostScript, JPEG and PNG
// pictures, turned into page images one page at a time, each handed on as soon as it is there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "printing/image_page.h"
#include "printing/page_geometry.h"
#include "printing/pbm_image.h"

namespace printing {

enum class InputKind { kPbm, kText, kPdf, kPostScript, kJpeg, kPng };

// What a file is, from its first bytes; false with a one-line reason naming the file when it is
// none of these or cannot be read.
bool DetectInput(const std::string& path, InputKind* kind, std::string* error);
// The first few kilobytes of a file, read once for all who tell kinds of files apart; false with
// a one-line reason naming the file when it cannot be read or is empty.
bool ReadInputStart(const std::string& path, std::string* start, std::string* error);
// What the file whose first bytes ReadInputStart gave is, as DetectInput tells it.
bool DetectInput(const std::string& path, const std::string& start, InputKind* kind, std::string* error);
// What a file starting with these bytes (its first few kilobytes) is; nothing when none of these.
std::optional<InputKind> KindOfStart(const uint8_t* head, size_t size);

// A PBM is made at 204 x 196 dots an inch: one of its pixels is one dot along a fine axis of the
// page and half a dot along a standard one (under 150 dots an inch).
inline int PbmPixelsPerDot(int dpi) { return dpi < 150 ? 2 : 1; }

struct PrintPage {
  PbmImage image;
  bool madeForDevice;  // rendered at the page's resolution (else a PBM made at 204 x 196)
};

// Where the pages of an input go, one at a time, as they are rendered.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Takes one page; false with a reason stops the rendering.
  virtual bool Take(const PrintPage& page, std::string* error) = 0;
  // A line about an input that is printed all the same (an image cut to the page, Ghostscript's
  // complaint about a file it rendered).
  virtual void Warn(const std::string& line) = 0;
  // Whether the user cancelled; asked while Ghostscript is waited for.
  virtual bool Cancelled() { return false; }
};

struct RenderOptions {
  // The longest the rendering of one file through Ghostscript may take, all of it (the pages'
  // printing meanwhile too) but a wait for the fax printer.
  std::chrono::milliseconds timeout = std::chrono::minutes(3);
  // Where a JPEG or PNG picture goes on its page.
  ImagePlacement image;
  // Text and PBM pages turned upside down (as a reversed orientation asks).
  bool turnHalfway = false;
  // The charset of a text, as iconv names it; empty for UTF-8.
  std::string charset;
};

// Hands every page of the file to `sink`: a PBM's images as they are, cut to the page; text, PDF
// and PostScript rendered by Ghostscript in grey at the page's resolution and size while the page
// before is taken, grey and colour made black and white by luminance with error diffusion (black
// and white exactly as Ghostscript renders them); a JPEG or PNG picture as one page, placed as
// the options say. False with a one-line
// reason on failure (the sink's own reason as it gave it).
bool RenderInput(const std::string& path, InputKind kind, const PageGeometry& page,
                 const RenderOptions& options, PageSink& sink, std::string* error);

}  // namespace printing
