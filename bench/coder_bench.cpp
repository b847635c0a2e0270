// Coding fax pages: our band coder and writer beside netpbm's pbmtog3 on the same pages.
// The ratio counter is our time over pbmtog3's (below 1: faster than pbmtog3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/text_pages.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 10;
constexpr int kPageLines = 2156;

// Ten pages of text stacked into one image (pbmtog3 codes the first image of a file only).
printing::PbmImage TextPages(const fs::path& dir) {
  printing::PbmImage image;
  image.width = 1728;
  for (const printing::PbmImage& page : test_support::CourierTextPages(dir, kPages)) {
    image.height += page.height;
    image.bits.insert(image.bits.end(), page.bits.begin(), page.bits.end());
  }
  return image;
}

// Seconds that pbmtog3 takes for the image, the best of a few runs.
double Pbmtog3Seconds(const printing::PbmImage& image, const fs::path& dir) {
  fs::path pbm = dir / "page.pbm";
  test_support::WritePbmFile(pbm.string(), image);
  std::string command = "pbmtog3 " + pbm.string() + " > /dev/null 2>&1";
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void CodePages(benchmark::State& state, const printing::PbmImage& image,
               const test_support::TempMachine& machine) {
  if (image.height == 0) {
    state.SkipWithError("no page to code (is Ghostscript installed?)");
    return;
  }
  MonoPage page = MonoPageOf(image);
  double pbmtog3 = Pbmtog3Seconds(image, machine.Dir());
  double ours = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    PageCoder coder(Resolution::kFine, Orientation::kPortrait);
    coder.Start("C:\\BENCH.OVX");
    coder.Page(page);
    coder.Finish();
    ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * image.height);
  state.counters["pbmtog3_ms"] = pbmtog3 * 1000;
  state.counters["ratio_vs_pbmtog3"] = pbmtog3 > 0 ? ours / pbmtog3 : 0;
}

void BM_CodeTextPages(benchmark::State& state) {
  test_support::TempMachine machine;
  CodePages(state, TextPages(machine.Dir()), machine);
}
void BM_CodeBlankPages(benchmark::State& state) {
  test_support::TempMachine machine;
  CodePages(state, test_support::BlankImage(1728, kPages * kPageLines), machine);
}

BENCHMARK(BM_CodeTextPages)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CodeBlankPages)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
