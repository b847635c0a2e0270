// Showing a fax: the first page of a 1000-page fax on the screen (the file copied, page 1
// decoded, turned into the page shown and drawn fitted to the viewer's width), and turning to
// the next page of it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/text_pages.h"
#include "viewer/fax_document.h"
#include "viewer/shown_page.h"
#include "viewer/zoom.h"

namespace {

constexpr int kPages = 1000;
// The viewer's first view: its width fitted, as much of the page as the window shows.
constexpr int kViewWidth = 868, kViewHeight = 620;

// A page of Courier text, a thousand times.
struct LongFax {
  test_support::TempMachine machine;
  std::string error;
  LongFax() {
    std::vector<PbmImage> text = test_support::CourierTextPages(machine.Dir(), 1);
    if (text.empty()) {
      error = "no page to show (is Ghostscript installed?)";
      return;
    }
    const test_support::OvxTestPage page = test_support::RecordPageOf(text[0], pfFine);
    machine.Write("C:\\LONG.OVX",
                  test_support::OvxFileBytes(std::vector<test_support::OvxTestPage>(kPages, page)));
  }
};

LongFax& TheFax() {
  static LongFax fax;
  return fax;
}

void Draw(FaxDocument& document, uint32_t page) {
  ShownPage shown = MakeShownPage(document.PageAt(page).rows, 0);
  const double scale = static_cast<double>(kViewWidth) / shown.width;
  benchmark::DoNotOptimize(GreyPixels(shown, scale, 0, 0, kViewWidth, kViewHeight));
}

void BM_FirstPageOfALongFax(benchmark::State& state) {
  if (!TheFax().error.empty()) return state.SkipWithError(TheFax().error.c_str());
  for (auto _ : state) {
    FaxDocument document("C:\\LONG.OVX");
    Draw(document, 1);
  }
}

void BM_NextPage(benchmark::State& state) {
  if (!TheFax().error.empty()) return state.SkipWithError(TheFax().error.c_str());
  FaxDocument document("C:\\LONG.OVX");
  uint32_t page = 1;
  for (auto _ : state) Draw(document, page++ % kPages + 1);
}

BENCHMARK(BM_FirstPageOfALongFax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
