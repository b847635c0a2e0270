// Converting a received fax as a user does: whole `kelvofax convert` processes turning a Group 4
// fax TIFF of Courier text pages into an OVX fax, beside libtiff's `tiffcp -c g3` recoding the
// same file, run in turn. Each goal is printed as the median of the pair ratios, ours over
// tiffcp's (below 1: faster); then the time per page of 1000 pages over that of 100 (1: linear)
// and the peak memory of 1000 pages over that of one (1: one page at a time).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/text_faxes.h"
#include "bench/whole_process.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using bench::Check;
using bench::Goal;
using bench::Median;
using bench::Seconds;

class ConvertRuns {
 public:
  // The Group 4 fax TIFFs of 1, 100 and 1000 pages.
  ConvertRuns() {
    for (int count : {1, 100, 1000}) {
      faxes_.Make(count);
      Check(test_support::RunCommand("tiffcp -c g4 " + faxes_.G3(count).string() + " " + G4(count).string()),
            "tiffcp -c g4");
    }
  }

  // Median ratio of `rounds` runs of ours and tiffcp's in turn.
  double Ratio(int count, int rounds) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const fs::path out = faxes_.NewFolder();
      const double ours = Seconds(Convert(count, out));
      const double theirs = Seconds({"tiffcp", "-c", "g3", G4(count).string(), (out / "g3.tif").string()});
      ratios.push_back(ours / theirs);
    }
    return Median(ratios);
  }

  double ConversionSeconds(int count, int rounds) {
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round)
      seconds.push_back(Seconds(Convert(count, faxes_.NewFolder())));
    return Median(seconds);
  }

  double PeakKb(int count) { return bench::PeakKb(Convert(count, faxes_.NewFolder()), faxes_.Dir()); }

 private:
  fs::path G4(int count) const { return faxes_.Dir() / ("g4_" + std::to_string(count) + ".tif"); }
  std::vector<std::string> Convert(int count, const fs::path& out) const {
    return faxes_.Kelvofax({"--quiet", "convert", G4(count).string(), (out / "fax.ovx").string()});
  }

  bench::TextFaxes faxes_;
};

}  // namespace

int main() {
  ConvertRuns runs;
  std::printf("kelvofax convert beside tiffcp -c g3, whole processes (medians)\n");
  Goal("G4 fax TIFF to OVX, 100 pages", runs.Ratio(100, 9), "x", "at most 0.7 x tiffcp");
  Goal("G4 fax TIFF to OVX, 1000 pages", runs.Ratio(1000, 3), "x", "at most 0.7 x tiffcp");
  const double hundred = runs.ConversionSeconds(100, 5), thousand = runs.ConversionSeconds(1000, 3);
  Goal("time per page, 1000 pages over 100 pages", thousand / hundred / 10, "x", "1 (linear in pages)");
  const double one_peak = runs.PeakKb(1), thousand_peak = runs.PeakKb(1000);
  Goal("peak memory, 1000 pages over 1 page", thousand_peak / one_peak, "x", "at most 1.2 (flat)");
  return 0;
}
