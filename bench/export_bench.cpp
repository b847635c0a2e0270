// Exporting a fax: a 100-page text document from OVX into one PDF and one Group 4 TIFF, beside
// libtiff's tools on the same pages: tiff2pdf wrapping a Group 4 TIFF into a PDF, and tiffcp
// recoding a Group 3 TIFF into Group 4. The ratio counters are our time over theirs; the PDF's
// size is counted over tiff2pdf's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/pdf_export.h"
#include "export/tiff_export.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/text_pages.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 100;

// The document once per process, as OVX (coded by the driver), as Group 3 and as Group 4 TIFF.
struct Document {
  // Declared before dir, whose initializer calls machine.Dir(); members are built in the order
  // they are declared, so swapping the two would use an unbuilt machine.
  test_support::TempMachine machine;
  fs::path dir = machine.Dir();
  std::string error;
  double tiff2pdfSeconds = 0;
  double tiffcpSeconds = 0;

  Document() {
    std::vector<PbmImage> pages = test_support::CourierTextPages(dir, kPages);
    if (pages.size() != kPages) {
      // Returning here leaves both tool times at 0. The benchmarks test error first, which keeps
      // them from dividing by those zeros.
      error = "no pages to export (is Ghostscript installed?)";
      return;
    }
    PageCoder coder(Resolution::kFine, Orientation::kPortrait);
    coder.Start("C:\\FAX.OVX");
    std::string page_tiffs;
    for (int i = 0; i < kPages; ++i) {
      // Each page goes two ways: into the coder for the OVX, and through a PBM file into a
      // one-page Group 3 TIFF that tiffcp joins below.
      coder.Page(MonoPageOf(pages[i]));
      std::string pbm = (dir / ("p" + std::to_string(i) + ".pbm")).string();
      WritePbmFile(pbm, pages[i]);
      Run("pamtotiff -g3 " + pbm + " > " + pbm + ".tif");
      page_tiffs += " " + pbm + ".tif";
    }
    coder.Finish();
    const std::string g3 = (dir / "fax_g3.tif").string(), g4 = (dir / "fax_g4.tif").string();
    Run("tiffcp" + page_tiffs + " " + g3);
    // The order matters: this step reads the joined Group 3 file and leaves behind the Group 4
    // file that the timed tiff2pdf step takes as its input.
    tiffcpSeconds = BestOf([&] { Run("tiffcp -c g4 " + g3 + " " + g4); });
    tiff2pdfSeconds = BestOf([&] { Run("tiff2pdf -o " + (dir / "tiff2pdf.pdf").string() + " " + g4); });
  }

  static void Run(const std::string& command) {
    // A failed tool ends the whole process, since the time of a broken run would give a
    // meaningless ratio.
    if (std::system(command.c_str()) != 0) std::abort();
  }

  template <typename F>
  static double BestOf(F work, int runs = 5) {
    // Starts far above any real run, so the first run replaces it. Runs of 0.42, 0.40 and 0.45 s
    // give 0.40: the fastest run is the one least disturbed by other work on the machine.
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
  // Built on the first call and shared by both benchmarks, however often the library calls them
  // again to settle the iteration count; the slow rendering and the tool timings happen once.
  static Document document;
  return document;
}

template <typename Export>
double Time(benchmark::State& state, Export work) {
  // The best over the benchmark's own iterations. BestOf is asked for one run each time, so the
  // library decides how often work runs. work returns an error text, empty on success.
  double ours = 1e9;
  for (auto _ : state) {
    ours = std::min(ours, Document::BestOf(
                              [&] {
                                if (std::string error = work(); !error.empty())
                                  state.SkipWithError(error.c_str());
                              },
                              1));
  }
  // Items are pages, so the report's rate reads as pages per second.
  state.SetItemsProcessed(state.iterations() * kPages);
  return ours;
}

void BM_OvxToPdf(benchmark::State& state) {
  Document& document = TheDocument();
  if (!document.error.empty()) return state.SkipWithError(document.error.c_str());
  const fs::path pdf = document.dir / "fax.pdf";
  double ours = Time(state, [&] { return ExportPdf("C:\\FAX.OVX", pdf); });
  state.counters["tiff2pdf_ms"] = document.tiff2pdfSeconds * 1000;
  state.counters["ratio_vs_tiff2pdf"] = ours / document.tiff2pdfSeconds;
  // Compares the PDF from the last iteration with the one tiff2pdf left in the folder while
  // Document was built; 0.9 means ours is a tenth smaller.
  state.counters["size_vs_tiff2pdf"] = static_cast<double>(fs::file_size(pdf)) /
                                       static_cast<double>(fs::file_size(document.dir / "tiff2pdf.pdf"));
}

void BM_OvxToG4Tiff(benchmark::State& state) {
  Document& document = TheDocument();
  if (!document.error.empty()) return state.SkipWithError(document.error.c_str());
  double ours =
      Time(state, [&] { return ExportTiff("C:\\FAX.OVX", document.dir / "fax.tif", FaxCoding::Group4); });
  state.counters["tiffcp_ms"] = document.tiffcpSeconds * 1000;
  state.counters["ratio_vs_tiffcp"] = ours / document.tiffcpSeconds;
}

BENCHMARK(BM_OvxToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OvxToG4Tiff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
