// Printing as a user runs it: whole ovxprint processes beside the tool a user would pick instead,
// in turn on the same input. Each ratio is the median of the pair ratios (ours over the peer's),
// of the time from start to end and of the processor time; the goals are a PDF at most 0.9 x
// Ghostscript's own fax device, 100 PBM pages at most 0.5 x pbmtog3 run once per page, 500 pages
// within 1.2 x the peak memory of one, and a one-page PBM handed to a client receiving it at most
// 1.0 x pbmtog3 of the page (beside it the same print with no client to take the fax).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/text_pages.h"

namespace {

namespace fs = std::filesystem;
using Command = std::vector<std::string>;

constexpr int kRounds = 7;

struct Run {
  double seconds;
  double cpu_seconds;  // user and system
  double peak_mb;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Runs a command to its end, its output thrown away.
Run RunWhole(const Command& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The two commands in turn, one warm-up each; ours timed as the benchmark's time.
void Pair(benchmark::State& state, const Command& ours, const Command& peer, double goal) {
  RunWhole(ours);
  RunWhole(peer);
  std::vector<double> ratios, cpu_ratios, ms, peer_ms;
  for (auto _ : state) {
    const Run a = RunWhole(ours);
    const Run b = RunWhole(peer);
    state.SetIterationTime(a.seconds);
    ratios.push_back(a.seconds / b.seconds);
    cpu_ratios.push_back(a.cpu_seconds / b.cpu_seconds);
    ms.push_back(a.seconds * 1000);
    peer_ms.push_back(b.seconds * 1000);
  }
  state.counters["ms"] = Median(ms);
  state.counters["peer_ms"] = Median(peer_ms);
  state.counters["ratio"] = Median(ratios);
  state.counters["cpu_ratio"] = Median(cpu_ratios);
  state.counters["goal"] = goal;
}

class PrintBench {
 public:
  PrintBench() { test_support::PlaceFaxDriver(machine_); }

  Command Print(const std::string& file) const {
    return {test_support::ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), file};
  }
  fs::path Dir() const { return machine_.Dir(); }
  std::unique_ptr<test_support::BackgroundProgram> StartClient() const {
    return test_support::StartHeadlessClient(machine_);
  }

  // A 36-page PDF: the Debian manual of libtasn1 when it is installed, else pages of text made
  // here.
  std::string Pdf() const {
    const std::string manual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    if (fs::exists(manual)) return manual;
    const fs::path ps = Dir() / "manual.ps", pdf = Dir() / "manual.pdf";
    std::ofstream(ps)
        << "/Helvetica findfont 10 scalefont setfont\n36 { /y 740 def\n"
        << "  { 54 y moveto (A manual page: the quick brown fox jumps over the lazy dog 0123456789.) show\n"
        << "    /y y 12 sub def y 50 lt { exit } if } loop showpage } repeat\n";
    test_support::RunCommand(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf.string() + " " + ps.string());
    return pdf.string();
  }

  // `count` dense text pages in one PBM file, and each page in a file of its own.
  std::string TextPbm(int count, std::vector<std::string>* page_files = nullptr) const {
    const std::vector<PbmImage> pages = test_support::CourierTextPages(Dir(), std::min(count, 100));
    std::vector<PbmImage> all;
    for (int i = 0; i < count; ++i) {
      all.push_back(pages[i % pages.size()]);
      if (!page_files) continue;
      page_files->push_back((Dir() / ("page" + std::to_string(i) + ".pbm")).string());
      WritePbmFile(page_files->back(), all.back());
    }
    const std::string file = (Dir() / ("text" + std::to_string(count) + ".pbm")).string();
    WritePbmFile(file, all);
    return file;
  }

 private:
  test_support::TempMachine machine_;
};

void BM_PdfToFaxBesideGhostscript(benchmark::State& state) {
  PrintBench bench;
  const std::string pdf = bench.Pdf();
  Pair(state, bench.Print(pdf),
       {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=faxg3", "-r204x196",
        "-sOutputFile=" + (bench.Dir() / "gs.g3").string(), pdf},
       0.9);
}

void BM_PbmPagesToFaxBesidePbmtog3(benchmark::State& state) {
  PrintBench bench;
  std::vector<std::string> pages;
  const std::string pbm = bench.TextPbm(100, &pages);
  std::string loop = "for f in";
  for (const std::string& page : pages) loop += " " + page;
  loop += "; do pbmtog3 \"$f\" > \"$f.g3\"; done";
  Pair(state, bench.Print(pbm), {"sh", "-c", loop}, 0.5);
}

void BM_PeakOf500PagesOverOne(benchmark::State& state) {
  PrintBench bench;
  const Command one = bench.Print(bench.TextPbm(1)), many = bench.Print(bench.TextPbm(500));
  std::vector<double> ratios;
  double peak_one = 0, peak_many = 0;
  for (auto _ : state) {
    peak_one = RunWhole(one).peak_mb;
    const Run run = RunWhole(many);
    peak_many = run.peak_mb;
    state.SetIterationTime(run.seconds);
    ratios.push_back(peak_many / peak_one);
  }
  state.counters["one_page_mb"] = peak_one;
  state.counters["500_pages_mb"] = peak_many;
  state.counters["ratio"] = Median(ratios);
  state.counters["goal"] = 1.2;
}

// Whether a client takes the fax printed.
enum class Client { Receiving, None };

void BM_StartOfAOnePagePbmBesidePbmtog3(benchmark::State& state, Client client) {
  PrintBench bench;
  std::unique_ptr<test_support::BackgroundProgram> receiving;
  if (client == Client::Receiving) receiving = bench.StartClient();
  const std::string pbm = bench.TextPbm(1);
  Pair(state, bench.Print(pbm), {"pbmtog3", pbm}, 1.0);
}

BENCHMARK(BM_PdfToFaxBesideGhostscript)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PbmPagesToFaxBesidePbmtog3)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakOf500PagesOverOne)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartOfAOnePagePbmBesidePbmtog3, client_receiving, Client::Receiving)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartOfAOnePagePbmBesidePbmtog3, no_client, Client::None)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
