// A picture laid on a page of the device: turned, scaled as the user asks, centred, and made
// black and white by error diffusion.
#pragma once

#include "printing/grey_image.h"
#include "printing/page_geometry.h"
#include "printing/pbm_image.h"

// How a picture is sized on the page, as IPP's print-scaling says.
enum class ImageScaling {
  kFit,      // as large as fits inside the margins, all of it shown
  kFill,     // as small as covers the area inside the margins, its overhang cut
  kNone,     // at its own size (its pixels an inch, else kDefaultPpi), cut where it is larger
  kAutoFit,  // fitted when larger than the area inside the margins, else at its own size
};

// The size of a picture's pixel when its file does not say.
inline constexpr double kDefaultPpi = 200;

struct ImagePlacement {
  ImageScaling scaling = ImageScaling::kFit;
  int quarterTurns = 0;  // counter-clockwise, before it is scaled
  // The margins on every side, in the device's dots across and lines down.
  int marginDots = 0;
  int marginLines = 0;
};

// The page: white where the picture is not.
PbmImage ImageOnPage(const GreyImage& image, const PageGeometry& page, const ImagePlacement& placement);
