// Exporting a fax as a user does: whole `kelvofax export` processes beside libtiff's
// `tiffcp -c g4` recoding the same pages' G3 TIFF into Group 4, run in turn. Each goal is printed
// as the median of the pair ratios, ours over tiffcp's. Before timing, every page of each export
// is read back by libtiff (TIFF) and Poppler (PDF) and compared with the page the fax was made of.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/text_faxes.h"
#include "bench/whole_process.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

constexpr int kPages = TextFaxes::kTextPages;

class Bench {
 public:
  Bench() {
    for (int count : {1, kPages, 1000}) faxes_.Make(count);
  }

  // Ends the benchmark unless every page of the exports reads back as the page it was made of.
  void CheckExports() {
    const fs::path out = faxes_.NewFolder();
    const std::string g4 = (out / "g4.tif").string(), g3 = (out / "g3.tif").string();
    const std::string pdf = (out / "fax.pdf").string();
    Check(RunQuietly(Export(kPages, g4)) ? 0 : 1, "kelvofax export to TIFF");
    Check(RunQuietly(Export(kPages, g3, {"--g3"})) ? 0 : 1, "kelvofax export to Class F TIFF");
    Check(RunQuietly(Export(kPages, pdf)) ? 0 : 1, "kelvofax export to PDF");
    const std::string pdf_pages = (out / "poppler").string();
    Check(test_support::RunCommand("tifftopnm " + g4 + " > " + g4 + ".pbm 2>/dev/null"), "tifftopnm");
    Check(test_support::RunCommand("tifftopnm " + g3 + " > " + g3 + ".pbm 2>/dev/null"), "tifftopnm");
    Check(test_support::RunCommand("pdftoppm -mono -rx 204 -ry 196 " + pdf + " " + pdf_pages), "pdftoppm");
    const std::vector<PbmImage> g4_pages = Images(g4 + ".pbm"), g3_pages = Images(g3 + ".pbm");
    Check(g4_pages.size() == kPages && g3_pages.size() == kPages ? 0 : 1, "reading the TIFF's pages");
    for (int page = 0; page < kPages; ++page) {
      const std::vector<PbmImage> made_of = Images(faxes_.Pbm(page));
      char poppler_name[32];
      std::snprintf(poppler_name, sizeof poppler_name, "-%03d.pbm", page + 1);
      const std::vector<PbmImage> poppler = Images(pdf_pages + poppler_name);
      const std::string which = "page " + std::to_string(page + 1) + " read back";
      Check(Same(g4_pages[page], made_of[0]) ? 0 : 1, which + " by libtiff from the Group 4 TIFF");
      Check(Same(g3_pages[page], made_of[0]) ? 0 : 1, which + " by libtiff from the Class F TIFF");
      Check(poppler.size() == 1 && Same(poppler[0], made_of[0]) ? 0 : 1, which + " by Poppler");
    }
  }

  // Median ratio of `rounds` exports of `count` pages into `extension` and tiffcp's Group 4
  // recoding of the same pages, in turn.
  double Ratio(const char* extension, int rounds) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const fs::path out = faxes_.NewFolder();
      const double ours = Seconds(Export(kPages, (out / "fax").string() + extension));
      const double theirs =
          Seconds({"tiffcp", "-c", "g4", faxes_.G3(kPages).string(), (out / "g4.tif").string()});
      ratios.push_back(ours / theirs);
    }
    return Median(ratios);
  }

  double PdfPeakKb(int count) {
    return PeakKb(Export(count, (faxes_.NewFolder() / "fax.pdf").string()), faxes_.Dir());
  }

 private:
  std::vector<std::string> Export(int count, const std::string& out, std::vector<std::string> options = {}) {
    std::vector<std::string> args{"export", faxes_.Ovx(count).string(), out};
    args.insert(args.end(), options.begin(), options.end());
    return faxes_.Kelvofax(args);
  }

  static std::vector<PbmImage> Images(const fs::path& pbm) {
    std::vector<PbmImage> images;
    std::string error;
    Check(ReadPbmFile(pbm.string(), &images, &error) ? 0 : 1, "reading " + pbm.string() + ": " + error);
    return images;
  }

  static bool Same(const PbmImage& a, const PbmImage& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
  }

  TextFaxes faxes_;
};

}  // namespace

int main() {
  Bench bench;
  bench.CheckExports();
  std::printf("kelvofax export beside tiffcp -c g4 of the same G3 TIFF, whole processes (medians)\n");
  Goal("OVX to Group 4 TIFF, 100 pages", bench.Ratio(".tif", 15), "x", "at most 0.30 x tiffcp");
  Goal("OVX to PDF, 100 pages", bench.Ratio(".pdf", 15), "x", "at most 0.30 x tiffcp");
  const double one_peak = bench.PdfPeakKb(1), thousand_peak = bench.PdfPeakKb(1000);
  Goal("PDF peak memory, 1000 pages over 1 page", thousand_peak / one_peak, "x", "at most 1.2");
  Goal("PDF peak memory, 1000 pages", thousand_peak / 1024, "MB", "under 20 MB");
  return 0;
}
