// Files a user prints, made in a folder with the tools that make them (Ghostscript, Pillow, CUPS'
// filters), and Ghostscript's own rendering to compare faxes with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/system/pbm_files.h"

namespace test_support {

// A letter of two pages.
inline constexpr char kTwoPageLetter[] =
    "Dear reader,\n\nthis letter was printed through IPP.\n\fPage two.\n";

// The swatches of the colour chart, left to right.
struct ChartSwatch {
  const char* name;
  int red, green, blue;
};
const std::vector<ChartSwatch>& ColourChartSwatches();

class PrintDocuments {
 public:
  explicit PrintDocuments(const std::filesystem::path& dir) : dir_(dir) {}

  std::filesystem::path Text(const std::string& text = kTwoPageLetter) const;
  // The sample cover sheet as PDF.
  std::filesystem::path Pdf() const;
  std::filesystem::path PostScript(const std::string& name, const std::string& program) const;
  // `pages` pages, each of `dots` small squares at random places: slow to render in proportion.
  std::filesystem::path SpeckledPostScript(const std::string& name, int pages, int dots) const;
  // A white picture with a black square in its middle.
  std::filesystem::path Jpeg() const;
  // A chart of colour and grey swatches side by side, each 100 x 300 pixels, as PNG or JPEG
  // ("png", "jpg"), made by Pillow.
  std::filesystem::path ColourChart(const std::string& extension) const;
  // The cover sheet as PWG raster: bilevel Letter pages at the fax printer's fine resolution.
  std::filesystem::path PwgRaster() const;
  // The cover sheet as Apple raster (8-bit grey, whose resolution is one number: 204 x 204): CUPS'
  // raster of it, turned by CUPS' own filter.
  std::filesystem::path AppleRaster() const;
  // Ghostscript's own bilevel rendering of the first page of a file (the cover sheet unless told)
  // with these options ("-r204x196", "-g1734x2156", ...).
  PbmImage Rendered(const std::vector<std::string>& options,
                    const std::filesystem::path& file = CoverSheet()) const;

 private:
  static std::filesystem::path CoverSheet();
  std::filesystem::path Ghostscript(const std::string& device, const std::vector<std::string>& options,
                                    const std::string& name,
                                    const std::filesystem::path& file = CoverSheet()) const;

  std::filesystem::path dir_;
};

}  // namespace test_support
