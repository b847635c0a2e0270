// Unpacking a fax: a 100-page text document from OVX into one TIFF and one BMP file per page,
// beside libtiff's tiffcp repacking the same pages from a G3 TIFF into PackBits. The ratio
// counters are our time over tiffcp's (below 1: faster than libtiff).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/text_pages.h"
#include "tests/support/system/page_coder.h"
#include "printing/pbm_image.h"
#include "unpacker/fax_unpacker.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 100;

// The document once per process: the same pages as OVX (coded by the driver) and as G3 TIFF.
struct Document {
  test_support::TempMachine machine;
  std::string error;
  double tiffcpSeconds = 0;

  Document() {
    fs::path dir = machine.Dir();
    std::vector<PbmImage> pages = test_support::CourierTextPages(dir, kPages);
    if (pages.size() != kPages) {
      error = "no pages to unpack (is Ghostscript installed?)";
      return;
    }
    PageCoder coder(Resolution::kFine, Orientation::kPortrait);
    coder.Start("C:\\FAX.OVX");
    std::string page_tiffs;
    for (int i = 0; i < kPages; ++i) {
      coder.Page(MonoPageOf(pages[i]));
      std::string pbm = (dir / ("p" + std::to_string(i) + ".pbm")).string();
      WritePbmFile(pbm, pages[i]);
      Run("pamtotiff -g3 " + pbm + " > " + pbm + ".tif");
      page_tiffs += " " + pbm + ".tif";
    }
    coder.Finish();
    std::string g3 = (dir / "fax_g3.tif").string();
    Run("tiffcp" + page_tiffs + " " + g3);
    fs::create_directory(machine.Host("C:\\OUT"));
    tiffcpSeconds = BestOf([&] { Run("tiffcp -c packbits " + g3 + " " + (dir / "out.tif").string()); });
  }

  static void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
  }

  template <typename F>
  static double BestOf(F work, int runs = 5) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
      auto start = std::chrono::steady_clock::now();
      work();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }
};

Document& TheDocument() {
  static Document document;
  return document;
}

std::string OutName(int page, const char* extension) {
  return "C:\\OUT\\P" + std::to_string(page) + extension;
}

// Every page as the main window converts it: one component operation per page.
void UnpackPages(void (TOrvFaxUnpacker::*unpack)(int), const char* extension) {
  TOrvFaxUnpacker unpacker(nullptr);
  unpacker.SetInFileName("C:\\FAX.OVX");
  for (int page = 1; page <= kPages; ++page) {
    unpacker.SetOutFileName(OutName(page, extension));
    (unpacker.*unpack)(page);
  }
}

void UnpackToTiff() { UnpackPages(&TOrvFaxUnpacker::UnpackPageToTiff, ".TIF"); }
void UnpackToBmp() { UnpackPages(&TOrvFaxUnpacker::UnpackPageToBmp, ".BMP"); }

void Unpack(benchmark::State& state, void (*unpack)()) {
  Document& document = TheDocument();
  if (!document.error.empty()) {
    state.SkipWithError(document.error.c_str());
    return;
  }
  double ours = 1e9;
  for (auto _ : state) ours = std::min(ours, Document::BestOf(unpack, 1));
  state.SetItemsProcessed(state.iterations() * kPages);
  state.counters["tiffcp_ms"] = document.tiffcpSeconds * 1000;
  state.counters["ratio_vs_tiffcp"] = ours / document.tiffcpSeconds;
}

void BM_OvxToTiff(benchmark::State& state) { Unpack(state, UnpackToTiff); }
void BM_OvxToBmp(benchmark::State& state) { Unpack(state, UnpackToBmp); }

BENCHMARK(BM_OvxToTiff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OvxToBmp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
