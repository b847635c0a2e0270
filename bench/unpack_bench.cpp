// Converting a fax as a user does: whole `kelvofax tif|bmp` processes beside libtiff's
// `tiffcp -c packbits` of the same pages stored as G3 TIFF, run in turn. Each goal is printed
// as the median of the pair ratios, ours over tiffcp's (below 1: faster than libtiff). Every run
// writes into a folder of its own, as a first conversion does.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/text_faxes.h"
#include "bench/whole_process.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

class Bench {
 public:
  void MakeDocuments(int count) { faxes_.Make(count); }

  // Median ratio of `rounds` runs of ours and tiffcp's in turn, each into a new folder.
  double Ratio(const char* format, int count, int rounds) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const fs::path out = faxes_.NewFolder();
      const double ours = Seconds(Convert(format, count, out));
      const double theirs =
          Seconds({"tiffcp", "-c", "packbits", faxes_.G3(count).string(), (out / "all.tif").string()});
      ratios.push_back(ours / theirs);
    }
    return Median(ratios);
  }

  // The median wall time of `rounds` conversions of the fax of `count` pages into TIFF.
  double ConversionSeconds(int count, int rounds) {
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round)
      seconds.push_back(Seconds(Convert("tif", count, faxes_.NewFolder())));
    return Median(seconds);
  }

  // The peak memory of a conversion into TIFF in kilobytes, as /usr/bin/time sees it: a process
  // started from this one would carry this one's peak.
  double PeakKb(int count) { return bench::PeakKb(Convert("tif", count, faxes_.NewFolder()), faxes_.Dir()); }

 private:
  std::vector<std::string> Convert(const char* format, int count, const fs::path& out) const {
    return faxes_.Kelvofax({format, faxes_.Ovx(count).string(), (out / "page").string() + "." + format});
  }

  TextFaxes faxes_;
};

}  // namespace

int main() {
  Bench bench;
  for (int count : {1, 100, 1000}) bench.MakeDocuments(count);
  std::printf("kelvofax beside tiffcp -c packbits, whole processes (medians)\n");
  Goal("OVX to TIFF pages, 100 pages", bench.Ratio("tif", 100, 9), "x", "at most 0.5 x tiffcp");
  Goal("OVX to BMP pages, 100 pages", bench.Ratio("bmp", 100, 9), "x", "at most 0.5 x tiffcp");
  Goal("OVX to TIFF pages, 1000 pages", bench.Ratio("tif", 1000, 3), "x", "at most 0.5 x tiffcp");
  Goal("OVX to BMP pages, 1000 pages", bench.Ratio("bmp", 1000, 3), "x", "at most 0.5 x tiffcp");
  const double hundred = bench.ConversionSeconds(100, 5), thousand = bench.ConversionSeconds(1000, 3);
  Goal("time per page, 1000 pages over 100 pages", thousand / hundred / 10, "x", "1 (linear in pages)");
  const double one_peak = bench.PeakKb(1), thousand_peak = bench.PeakKb(1000);
  Goal("peak memory, 1000 pages over 1 page", thousand_peak / one_peak, "x", "at most 1.2");
  Goal("peak memory, 1000 pages", thousand_peak / 1024, "MB", "under 40 MB");
  Goal("start: kelvofax tif of a one-page fax", bench.ConversionSeconds(1, 15) * 1000, "ms", "under 15 ms");
  return 0;
}
