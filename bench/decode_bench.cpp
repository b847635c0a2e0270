// Decoding fax pages: the line decoder alone over dense text pages, as the unpacker feeds it
// (one line record at a time), lines handed to a callback that keeps nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/text_pages.h"
#include "unpacker/line_decoder.h"
#include "unpacker/unpack_engine.h"

namespace {

// DecodeFax checks the parsed fax against this count and divides the time by it, so both
// benchmarks have to code exactly this many pages.
constexpr int kPages = 10;
constexpr int kPageLines = 2156;

int32_t KeepNothing(UnpackState*, uint16_t, uint8_t*, int32_t, uint32_t) { return 0; }

// The pages as the driver codes them.
test_support::OvxFile FaxOf(const test_support::TempMachine& machine,
                            const std::vector<printing::PbmImage>& pages) {
  PageCoder coder(Resolution::kFine, Orientation::kPortrait);
  coder.Start("C:\\BENCH.OVX");
  for (const printing::PbmImage& page : pages) coder.Page(MonoPageOf(page));
  coder.Finish();
  return test_support::ParseOvx(test_support::ReadFileBytes(machine.Host("C:\\BENCH.OVX")));
}

void DecodePage(UnpackState& state, const test_support::OvxPage& page) {
  // Each page gets its own decoder, reset before the first record, so no page starts from where
  // the last one ended.
  LineDecoder decoder;
  ResetLineDecoder(state, decoder);
  for (const std::string& record : page.records) {
    const auto* data = reinterpret_cast<const uint8_t*>(record.data());
    for (uint32_t at = 0; at < record.size();) {
      // DecodeBytes returns how many bytes it took, and the rest of the record is offered again.
      // If the first call takes 60 of 100 bytes, the next gets data + 60 and a length of 40.
      at += static_cast<uint32_t>(
          DecodeBytes(state, decoder, data + at, static_cast<uint32_t>(record.size()) - at));
    }
  }
}

void DecodeFax(benchmark::State& state, const test_support::OvxFile& fax) {
  if (fax.pages.size() != kPages) {
    state.SkipWithError("no pages to decode (is Ghostscript installed?)");
    return;
  }
  UnpackState* unpack = nullptr;
  InitUnpackState(unpack, nullptr, KeepNothing);
  // Set by hand because DecodePage passes on the line records alone and not the page's header;
  // pfFine matches the Resolution::kFine that FaxOf codes with.
  unpack->pageHeader.flags = pfFine | pfLineLengths;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const test_support::OvxPage& page : fax.pages) DecodePage(*unpack, page);
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  DoneUnpackState(unpack);
  // The clock spans the whole loop, so the time is shared among iterations times pages: 1000 ms
  // over 50 iterations is 500 pages, or 2 ms a page.
  state.counters["ms_per_page"] = spent.count() / static_cast<double>(state.iterations() * kPages);
}

void BM_DecodeTextPages(benchmark::State& state) {
  test_support::TempMachine machine;
  DecodeFax(state, FaxOf(machine, test_support::CourierTextPages(machine.Dir(), kPages)));
}
// Blank lines: what a line costs beside its runs.
void BM_DecodeBlankPages(benchmark::State& state) {
  test_support::TempMachine machine;
  DecodeFax(state, FaxOf(machine, std::vector<printing::PbmImage>(
                                      kPages, test_support::BlankImage(1728, kPageLines))));
}

BENCHMARK(BM_DecodeTextPages)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeBlankPages)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
