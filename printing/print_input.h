// The documents the printing road prints: PBM images, plain text, PDF and PostScript, turned
// into page images one page at a time, each handed on as soon as it is there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "printing/pbm_image.h"

enum class InputKind { kPbm, kText, kPdf, kPostScript };

// What a file is, from its first bytes; false with a one-line reason naming the file when it is
// none of the four or cannot be read.
bool DetectInput(const std::string& path, InputKind* kind, std::string* error);
// What a file starting with these bytes (its first few kilobytes) is; nothing when none of the four.
std::optional<InputKind> KindOfStart(const uint8_t* head, size_t size);

// The page of the device: its pixels and its resolution along each axis.
struct PageGeometry {
  int width;
  int height;
  int xDpi;
  int yDpi;
};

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
  // The longest Ghostscript may take over one file.
  std::chrono::milliseconds timeout = std::chrono::minutes(3);
};

// Hands every page of the file to `sink`: a PBM's images as they are, cut to the page; text, PDF
// and PostScript rendered by Ghostscript at the page's resolution and size while the page before
// is taken. False with a one-line reason on failure (the sink's own reason as it gave it).
bool RenderInput(const std::string& path, InputKind kind, const PageGeometry& page,
                 const RenderOptions& options, PageSink& sink, std::string* error);
