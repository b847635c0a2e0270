#include "ipp/job_settings.h"

#include <algorithm>
#include <cstdint>

#include "ipp/fax_media.h"
#include "ipp/raster_file.h"

namespace {

// A raster comes laid out by its client.
bool HasOwnOrientation(const char* format) {
  const std::string type = format ? format : "";
  return type == "application/pdf" || type == "application/postscript" || type == kSpooledRasterFormat;
}

}  // namespace

bool SettingsOfJob(const pappl_pr_options_t& options, const char* format, DocumentSettings* settings,
                   std::string* error) {
  settings->paper = PaperOfMedia(options.media.size_name);
  if (settings->paper.empty()) {
    *error = std::string("the fax printer has no paper of the size ") + options.media.size_name;
    return false;
  }
  settings->standard = options.printer_resolution[1] == 98;
  // The driver turns a landscape page a quarter counter-clockwise, as IPP's landscape is.
  settings->landscape =
      !HasOwnOrientation(format) && (options.orientation_requested == IPP_ORIENT_LANDSCAPE ||
                                     options.orientation_requested == IPP_ORIENT_REVERSE_LANDSCAPE);
  return true;
}

namespace {

ImageScaling ScalingOf(pappl_scaling_t scaling) {
  switch (scaling) {
    case PAPPL_SCALING_FILL:
      return ImageScaling::kFill;
    case PAPPL_SCALING_NONE:
      return ImageScaling::kNone;
    case PAPPL_SCALING_AUTO_FIT:
      return ImageScaling::kAutoFit;
    default:  // 'auto' fits on a printer without borderless media
      return ImageScaling::kFit;
  }
}

bool Reversed(ipp_orient_t orientation) {
  return orientation == IPP_ORIENT_REVERSE_LANDSCAPE || orientation == IPP_ORIENT_REVERSE_PORTRAIT;
}

// Hundredths of a millimetre in dots of this many an inch.
int Dots(int hundredths, int dpi) { return static_cast<int>(static_cast<int64_t>(hundredths) * dpi / 2540); }

}  // namespace

RenderOptions RenderOptionsOfJob(const pappl_pr_options_t& options, const char* format,
                                 const std::string& charset, const PageGeometry& page) {
  RenderOptions render;
  render.charset = charset;
  const bool reversed = !HasOwnOrientation(format) && Reversed(options.orientation_requested);
  render.image.scaling = ScalingOf(options.print_scaling);
  render.image.quarterTurns = reversed ? 2 : 0;
  render.turnHalfway = reversed;
  render.image.marginDots = Dots(std::max(options.media.left_margin, options.media.right_margin), page.xDpi);
  render.image.marginLines = Dots(std::max(options.media.top_margin, options.media.bottom_margin), page.yDpi);
  return render;
}

std::string CharsetOfJob(pappl_job_t* job) {
  ipp_attribute_t* charset = papplJobGetAttribute(job, "document-charset");
  const char* name = charset ? ippGetString(charset, 0, nullptr) : nullptr;
  return name ? name : "";
}
