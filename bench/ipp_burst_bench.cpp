// A burst of jobs on the printer application as clients send them: 20 one-page PDF jobs at once,
// each from an ipptool of its own, timed until every job has ended, beside 20 ovxprint of the
// same PDF at once, a client receiving both. The ratio is the median of the pair ratios (ours
// over ovxprint's); the goal is at most 1.3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/whole_process.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/printer_application.h"

namespace {

using Command = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr int kJobs = 20;
constexpr int kRounds = 7;
constexpr char kIpptool[] = "/usr/bin/ipptool";

// Runs `count` of the command at once and waits for all of them.
void RunAtOnce(const Command& command, int count) {
  std::vector<std::thread> runs;
  for (int i = 0; i < count; ++i) runs.emplace_back([&command] { bench::RunQuietly(command); });
  for (std::thread& run : runs) run.join();
}

class Burst {
 public:
  Burst() {
    test_support::RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf_ +
                             " -c '/Helvetica findfont 12 scalefont setfont 72 700 moveto (One page of a "
                             "burst.) show showpage'");
  }

  // The jobs sent, until none is left pending or printing.
  double Ipp() const {
    const auto start = Clock::now();
    RunAtOnce({kIpptool, "-f", pdf_, printer_.Uri(), "print-job.test"}, kJobs);
    while (printer_.Ipptool({}, "get-jobs.test").out.find("job-id (integer)") != std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  double Ovxprint() const {
    const auto start = Clock::now();
    RunAtOnce({test_support::ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), pdf_}, kJobs);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

 private:
  test_support::FaxMachine machine_;
  std::string pdf_ = (machine_.Dir() / "one.pdf").string();
  std::unique_ptr<test_support::BackgroundProgram> client_ = test_support::StartHeadlessClient(machine_);
  test_support::PrinterApplication printer_{machine_.Dir()};
};

void BM_TwentyPdfJobsAtOnceBesideOvxprint(benchmark::State& state) {
  Burst burst;
  burst.Ipp();
  burst.Ovxprint();
  std::vector<double> ratios, ovxprint_ms;
  for (auto _ : state) {
    const double ours = burst.Ipp();
    const double peer = burst.Ovxprint();
    state.SetIterationTime(ours);
    ratios.push_back(ours / peer);
    ovxprint_ms.push_back(peer * 1000);
  }
  state.counters["ovxprint_ms"] = bench::Median(ovxprint_ms);
  state.counters["ratio"] = bench::Median(ratios);
  state.counters["goal"] = 1.3;
}

BENCHMARK(BM_TwentyPdfJobsAtOnceBesideOvxprint)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
