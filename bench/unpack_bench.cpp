// Converting a fax as a user does: whole `kelvofax tif|bmp` processes beside libtiff's
// `tiffcp -c packbits` of the same pages stored as G3 TIFF, run in turn. Each goal is printed
// as the median of the pair ratios, ours over tiffcp's (below 1: faster than libtiff). Every run
// writes into a folder of its own, as a first conversion does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/whole_process.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/text_pages.h"

namespace {

namespace fs = std::filesystem;

constexpr char kBench[] = "unpack_bench";

void Check(int status, const std::string& what) {
  if (status == 0) return;
  std::fprintf(stderr, "unpack_bench: %s failed\n", what.c_str());
  std::exit(1);
}

class Bench {
 public:
  Bench() : dir_(machine_.Dir()) {}

  // The fax of `count` pages, the text pages over and over, as OVX and as G3 TIFF.
  void MakeDocuments(int count) {
    if (pages_.empty()) pages_ = test_support::CourierTextPages(dir_, kTextPages);
    if (pages_.empty()) Check(1, "Ghostscript rendering the text pages");
    PageCoder coder(Resolution::kFine, Orientation::kPortrait);
    Check(coder.Start(OvxName(count)), "coding the fax");
    for (int i = 0; i < count; ++i) coder.Page(MonoPageOf(pages_[i % kTextPages]));
    Check(coder.Finish(), "coding the fax");
    std::string page_tiffs;
    for (int i = 0; i < std::min(count, kTextPages); ++i) {
      const fs::path pbm = dir_ / ("p" + std::to_string(i) + ".pbm");
      if (!fs::exists(pbm.string() + ".tif")) {
        WritePbmFile(pbm.string(), pages_[i]);
        Check(test_support::RunCommand("pamtotiff -g3 " + pbm.string() + " > " + pbm.string() + ".tif"),
              "pamtotiff");
      }
      page_tiffs += " " + pbm.string() + ".tif";
    }
    std::string repeated;
    for (int i = 0; i < count / kTextPages; ++i) repeated += " " + G3(kTextPages).string();
    Check(test_support::RunCommand("tiffcp" + (count > kTextPages ? repeated : page_tiffs) + " " +
                                   G3(count).string()),
          "tiffcp");
  }

  // Median ratio of `rounds` runs of ours and tiffcp's in turn, each into a new folder.
  double Ratio(const char* format, int count, int rounds) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const fs::path out = NewFolder();
      const double ours = Seconds(Convert(format, count, out), kBench);
      const double theirs =
          Seconds({"tiffcp", "-c", "packbits", G3(count).string(), (out / "all.tif").string()}, kBench);
      ratios.push_back(ours / theirs);
    }
    return Median(ratios);
  }

  // The median wall time of `rounds` conversions of the fax of `count` pages into TIFF.
  double ConversionSeconds(int count, int rounds) {
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round)
      seconds.push_back(Seconds(Convert("tif", count, NewFolder()), kBench));
    return Median(seconds);
  }

  // The peak memory of a conversion into TIFF in kilobytes, as /usr/bin/time sees it: a process
  // started from this one would carry this one's peak.
  double PeakKb(int count) {
    return ::PeakKb(Convert("tif", count, NewFolder()), (dir_ / "peak").string(), kBench);
  }

 private:
  static constexpr int kTextPages = 100;

  static std::string OvxName(int count) { return "C:\\FAX" + std::to_string(count) + ".OVX"; }
  fs::path Ovx(int count) const { return machine_.Host(OvxName(count)); }
  fs::path G3(int count) const { return dir_ / ("g3_" + std::to_string(count) + ".tif"); }
  std::vector<std::string> Convert(const char* format, int count, const fs::path& out) const {
    return {kelvofax_, "--machine",         dir_.string(),
            format,    Ovx(count).string(), (out / "page").string() + "." + format};
  }
  fs::path NewFolder() {
    fs::path folder = dir_ / "runs" / std::to_string(runs_++);
    fs::create_directories(folder);
    return folder;
  }

  test_support::TempMachine machine_;
  fs::path dir_;
  std::string kelvofax_ = test_support::ProgramPath("kelvofax");
  std::vector<PbmImage> pages_;
  int runs_ = 0;
};

void Goal(const char* what, double value, const char* unit, const char* goal) {
  std::printf("%-44s %8.2f %-3s goal %s\n", what, value, unit, goal);
}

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
