// Converting a received fax as a user does: whole `kelvofax convert` processes turning a Group 4
// fax TIFF into an OVX fax, beside libtiff's `tiffcp -c g3` recoding the same file, run in turn.
// Each goal is printed as the median of the pair ratios, ours over tiffcp's (below 1: faster);
// then the time per page of 1000 pages over that of 100 (1: linear) and the peak memory of 1000
// pages over that of one (1: one page at a time).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/whole_process.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/text_pages.h"

namespace {

namespace fs = std::filesystem;

constexpr char kBench[] = "convert_bench";
constexpr int kTextPages = 100;

void Check(int status, const std::string& what) {
  if (status == 0) return;
  std::fprintf(stderr, "%s: %s failed\n", kBench, what.c_str());
  std::exit(1);
}

class Bench {
 public:
  // The Group 4 fax TIFFs of 1, 100 and 1000 pages of Courier text at fine resolution.
  Bench() {
    std::vector<PbmImage> pages = test_support::CourierTextPages(dir_, kTextPages);
    if (pages.empty()) Check(1, "Ghostscript rendering the text pages");
    std::string page_tiffs;
    for (int i = 0; i < kTextPages; ++i) {
      const std::string pbm = (dir_ / ("p" + std::to_string(i) + ".pbm")).string();
      WritePbmFile(pbm, pages[i]);
      Check(test_support::RunCommand("pnmtotiff -g4 -xresolution=204 -yresolution=196 " + pbm + " > " + pbm +
                                     ".tif"),
            "pnmtotiff");
      page_tiffs += " " + pbm + ".tif";
    }
    Check(test_support::RunCommand("tiffcp" + page_tiffs + " " + Tiff(100).string()), "tiffcp");
    Check(test_support::RunCommand("cp " + (dir_ / "p0.pbm.tif").string() + " " + Tiff(1).string()), "cp");
    std::string repeated;
    for (int i = 0; i < 10; ++i) repeated += " " + Tiff(100).string();
    Check(test_support::RunCommand("tiffcp" + repeated + " " + Tiff(1000).string()), "tiffcp");
  }

  // Median ratio of `rounds` runs of ours and tiffcp's in turn.
  double Ratio(int count, int rounds) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const double ours = Seconds(Convert(count), kBench);
      const double theirs =
          Seconds({"tiffcp", "-c", "g3", Tiff(count).string(), (dir_ / "g3.tif").string()}, kBench);
      ratios.push_back(ours / theirs);
    }
    return Median(ratios);
  }

  double ConversionSeconds(int count, int rounds) {
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) seconds.push_back(Seconds(Convert(count), kBench));
    return Median(seconds);
  }

  double PeakKb(int count) { return ::PeakKb(Convert(count), (dir_ / "peak").string(), kBench); }

 private:
  fs::path Tiff(int count) const { return dir_ / ("g4_" + std::to_string(count) + ".tif"); }
  std::vector<std::string> Convert(int count) const {
    return {kelvofax_,
            "--machine",
            dir_.string(),
            "--quiet",
            "convert",
            Tiff(count).string(),
            (dir_ / "fax.ovx").string()};
  }

  test_support::TempMachine machine_;
  fs::path dir_ = machine_.Dir();
  std::string kelvofax_ = test_support::ProgramPath("kelvofax");
};

void Goal(const char* what, double value, const char* unit, const char* goal) {
  std::printf("%-48s %8.2f %-3s goal %s\n", what, value, unit, goal);
}

}  // namespace

int main() {
  Bench bench;
  std::printf("kelvofax convert beside tiffcp -c g3, whole processes (medians)\n");
  Goal("G4 fax TIFF to OVX, 100 pages", bench.Ratio(100, 9), "x", "at most 0.7 x tiffcp");
  Goal("G4 fax TIFF to OVX, 1000 pages", bench.Ratio(1000, 3), "x", "at most 0.7 x tiffcp");
  const double hundred = bench.ConversionSeconds(100, 5), thousand = bench.ConversionSeconds(1000, 3);
  Goal("time per page, 1000 pages over 100 pages", thousand / hundred / 10, "x", "1 (linear in pages)");
  const double one_peak = bench.PeakKb(1), thousand_peak = bench.PeakKb(1000);
  Goal("peak memory, 1000 pages over 1 page", thousand_peak / one_peak, "x", "at most 1.2 (flat)");
  return 0;
}
