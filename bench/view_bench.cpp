// Showing a fax: the first page of a 5000-page fax on the screen (the fax opened, page 1
// decoded, turned into the page shown and drawn fitted to the viewer's width, the fax closed)
// in turn with that of a one-page fax of the same page, and turning to the next page of the
// long one. The goals: the long fax's first page within 1.2 x the short one's and under 40 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

constexpr int kPages = 5000;
// The viewer's first view: its width fitted, as much of the page as the window shows.
constexpr int kViewWidth = 868, kViewHeight = 620;

// A page of Courier text, once and five thousand times.
struct Faxes {
  test_support::TempMachine machine;
  std::string error;
  Faxes() {
    std::vector<PbmImage> text = test_support::CourierTextPages(machine.Dir(), 1);
    if (text.empty()) {
      error = "no page to show (is Ghostscript installed?)";
      return;
    }
    const test_support::OvxTestPage page = test_support::RecordPageOf(text[0], pfFine);
    machine.Write("C:\\ONE.OVX", test_support::OvxFileBytes({page}));
    machine.Write("C:\\LONG.OVX",
                  test_support::OvxFileBytes(std::vector<test_support::OvxTestPage>(kPages, page)));
  }
};

Faxes& TheFaxes() {
  static Faxes faxes;
  return faxes;
}

void Draw(FaxDocument& document, uint32_t page) {
  ShownPage shown = MakeShownPage(document.PageAt(page).rows, 0);
  const double scale = static_cast<double>(kViewWidth) / shown.width;
  benchmark::DoNotOptimize(GreyPixels(shown, scale, 0, 0, kViewWidth, kViewHeight));
}

// Milliseconds from opening the fax to its first page drawn and the fax closed again.
double FirstPageMs(const char* fax) {
  const auto start = std::chrono::steady_clock::now();
  {
    FaxDocument document(fax);
    Draw(document, 1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_FirstPageOfALongFaxOverAShortOne(benchmark::State& state) {
  if (!TheFaxes().error.empty()) return state.SkipWithError(TheFaxes().error.c_str());
  FirstPageMs("C:\\ONE.OVX");
  FirstPageMs("C:\\LONG.OVX");
  std::vector<double> ratios, long_ms, one_ms;
  for (auto _ : state) {
    long_ms.push_back(FirstPageMs("C:\\LONG.OVX"));
    one_ms.push_back(FirstPageMs("C:\\ONE.OVX"));
    state.SetIterationTime(long_ms.back() / 1000);
    ratios.push_back(long_ms.back() / one_ms.back());
  }
  state.counters["long_ms"] = Median(long_ms);
  state.counters["one_page_ms"] = Median(one_ms);
  state.counters["ratio"] = Median(ratios);
  state.counters["goal"] = 1.2;
  state.counters["goal_ms"] = 40;
}

void BM_NextPage(benchmark::State& state) {
  if (!TheFaxes().error.empty()) return state.SkipWithError(TheFaxes().error.c_str());
  FaxDocument document("C:\\LONG.OVX");
  uint32_t page = 1;
  for (auto _ : state) Draw(document, page++ % kPages + 1);
}

BENCHMARK(BM_FirstPageOfALongFaxOverAShortOne)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
