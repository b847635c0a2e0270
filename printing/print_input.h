// The documents ovxprint prints: PBM images, plain text, PDF and PostScript, each turned into
// page images before anything is printed.
#pragma once

#include <string>
#include <vector>

#include "printing/pbm_image.h"

enum class InputKind { kPbm, kText, kPdf, kPostScript };

// What a file is, from its first bytes; false with a one-line reason when it is none of the
// four or cannot be read.
bool DetectInput(const std::string& path, InputKind* kind, std::string* error);

// The page of the device: its pixels and its resolution along each axis.
struct PageGeometry {
  int width;
  int height;
  int xDpi;
  int yDpi;
};

struct PrintPage {
  PbmImage image;
  bool madeForDevice;  // rendered at the page's resolution (else a PBM made at 204 x 196)
};

// Every page of the file: a PBM's images as they are; text, PDF and PostScript rendered by
// Ghostscript at the page's resolution and size. False with a one-line reason on failure.
bool RenderInput(const std::string& path, InputKind kind, const PageGeometry& page,
                 std::vector<PrintPage>* pages, std::string* error);

// The PostScript program that prints plain text in Courier 12 pt (ten characters per inch, six
// lines per inch) on pages of the given size in points; long lines wrap, form feeds start a page.
std::string TextToPostScript(const std::string& text, double width_points, double height_points);
