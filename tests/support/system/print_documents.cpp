#include "tests/support/system/print_documents.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/pbm_files.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Run with python3 -c, where sys.argv[1] is the first argument after the script: the output path.
constexpr char kSquareJpeg[] = R"(import sys
from PIL import Image, ImageDraw
image = Image.new("L", (600, 800), 255)
ImageDraw.Draw(image).rectangle([200, 300, 400, 500], fill=0)
image.save(sys.argv[1])
)";

constexpr char kColourChart[] = R"(import sys
from PIL import Image, ImageDraw
colours = %s
image = Image.new("RGB", (100 * len(colours), 300), (255, 255, 255))
for i, colour in enumerate(colours):
    ImageDraw.Draw(image).rectangle([100 * i, 0, 100 * i + 99, 299], fill=colour)
image.save(sys.argv[1])
)";

}  // namespace

const std::vector<ChartSwatch>& ColourChartSwatches() {
  static const std::vector<ChartSwatch> swatches = {
      {"red", 255, 0, 0},  {"yellow", 255, 255, 0}, {"magenta", 255, 0, 255}, {"green", 0, 255, 0},
      {"blue", 0, 0, 255}, {"cyan", 0, 255, 255},   {"grey", 128, 128, 128},  {"light grey", 200, 200, 200},
  };
  return swatches;
}

fs::path PrintDocuments::CoverSheet() { return fs::path(KF_SOURCE_DIR) / "samples" / "cover.ps"; }

fs::path PrintDocuments::Text(const std::string& text) const {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(dir_ / "letter.txt") << text;
  return dir_ / "letter.txt";
}

fs::path PrintDocuments::Pdf() const { return Ghostscript("pdfwrite", {}, "cover.pdf"); }

fs::path PrintDocuments::PostScript(const std::string& name, const std::string& program) const {
  std::ofstream(dir_ / name) << program;
  return dir_ / name;
}

fs::path PrintDocuments::SpeckledPostScript(const std::string& name, int pages, int dots) const {
  return PostScript(name, "%!PS\n1 1 " + std::to_string(pages) + " { pop 0 1 " + std::to_string(dots) +
                              " { pop rand 612 mod rand 792 mod 1.5 1.5 rectfill } for showpage } for\n");
}

fs::path PrintDocuments::Jpeg() const {
  const fs::path file = dir_ / "square.jpg";
  const ProgramResult made = RunProgram({"/usr/bin/python3", "-c", kSquareJpeg, file.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  return file;
}

fs::path PrintDocuments::ColourChart(const std::string& extension) const {
  std::string colours = "[";
  for (const ChartSwatch& swatch : ColourChartSwatches()) {
    colours += "(" + std::to_string(swatch.red) + ", " + std::to_string(swatch.green) + ", " +
               std::to_string(swatch.blue) + "), ";
  }
  colours += "]";
  std::string program = kColourChart;
  program.replace(program.find("%s"), 2, colours);
  const fs::path file = dir_ / ("chart." + extension);
  const ProgramResult made = RunProgram({"/usr/bin/python3", "-c", program, file.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  return file;
}

fs::path PrintDocuments::PwgRaster() const {
  // Letter at 204 x 196 dpi: 8.5 x 204 = 1734 pixels across, 11 x 196 = 2156 down.
  return Ghostscript("pwgraster", {"-r204x196", "-g1734x2156"}, "cover.pwg");
}

fs::path PrintDocuments::AppleRaster() const {
  // With 204 dpi both ways the height becomes 11 x 204 = 2244.
  const fs::path raster = Ghostscript(
      "cups", {"-r204x204", "-g1734x2244", "-dcupsColorSpace=18", "-dcupsBitsPerColor=8"}, "cover.ras");
  const fs::path file = dir_ / "cover.urf";
  // This goes through a shell because it sets a variable and redirects both streams;
  // FINAL_CONTENT_TYPE is what makes the filter write Apple raster instead of PWG.
  EXPECT_EQ(RunCommand("FINAL_CONTENT_TYPE=image/urf /usr/lib/cups/filter/rastertopwg 1 user title 1 '' < " +
                       raster.string() + " > " + file.string() + " 2>/dev/null"),
            0);
  return file;
}

PbmImage PrintDocuments::Rendered(const std::vector<std::string>& options, const fs::path& file) const {
  std::vector<PbmImage> pages;
  std::string error;
  const fs::path rendered = Ghostscript("pbmraw", options, "rendered.pbm", file);
  EXPECT_TRUE(ReadPbmFile(rendered.string(), &pages, &error)) << error;
  // An unreadable rendering gives an empty image, so the caller's comparison fails instead of
  // indexing an empty vector.
  return pages.empty() ? PbmImage{} : pages[0];
}

fs::path PrintDocuments::Ghostscript(const std::string& device, const std::vector<std::string>& options,
                                     const std::string& name, const fs::path& file) const {
  std::vector<std::string> argv = {"/usr/bin/gs",
                                   "-q",
                                   "-dSAFER",
                                   "-dBATCH",
                                   "-dNOPAUSE",
                                   "-dFIXEDMEDIA",
                                   "-sDEVICE=" + device,
                                   "-sOutputFile=" + (dir_ / name).string()};
  // Options must come before the input file, since Ghostscript applies them to the files that
  // follow. FIXEDMEDIA above keeps a -g size from being replaced by the document's own page size.
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(file.string());
  const ProgramResult result = RunProgram(argv);
  EXPECT_EQ(result.status, 0) << result.err;
  return dir_ / name;
}

}  // namespace test_support
