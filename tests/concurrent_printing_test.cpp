// One document at a time on the fax printer, whoever prints: many ovxprint processes at once
// each get their whole fax to the client, and a document that has to wait says so and can be
// cancelled meanwhile. (A print killed mid-document frees the printer: print_road_test.)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/gdi/printer_lock.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"
#include "unpacker/component/fax_unpacker.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace test_support;

constexpr int kPrints = 20;

// Every file renamed into a folder as Default.ovx: a fax the client has received. Each is read
// as it arrives, though a later one may already have replaced it; the count is exact, since the
// rename of the copy's temporary name between two arrivals keeps them apart as events.
class Arrivals {
 public:
  explicit Arrivals(const fs::path& folder) : folder_(folder), fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~Arrivals() { close(fd_); }

  // Collects arrivals until `count` came or `limit` passed.
  std::vector<std::string> Collect(size_t count, std::chrono::seconds limit) {
    std::vector<std::string> faxes;
    auto end = std::chrono::steady_clock::now() + limit;
    while (faxes.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, 100) != 1) continue;
      alignas(inotify_event) char events[4096];
      ssize_t n = read(fd_, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::strcmp(event->name, "Default.ovx") == 0) {
          faxes.push_back(ReadFileBytes(folder_ / "Default.ovx"));
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return faxes;
  }

 private:
  fs::path folder_;
  int fd_;
};

class ConcurrentPrintingTest : public ::testing::TestWithParam<const char*> {
 protected:
  ConcurrentPrintingTest() : machine_(GetParam()) { PlaceFaxDriver(machine_); }
  bool Nt() const { return std::string(GetParam()) != "98"; }
  fs::path ClientErrors() const { return machine_.Dir() / "client.err"; }

  std::vector<std::string> Print(const fs::path& file) {
    return {ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), file.string()};
  }

  // The pages of the fax, written out by the unpacker as a conversion does: false when any of
  // them cannot be.
  bool UnpacksWhole(const std::string& fax, int pages) {
    WriteFileBytes(machine_.Host("C:\\CHECK.OVX"), fax);
    TOrvFaxUnpacker unpacker(nullptr);
    unpacker.SetInFileName("C:\\CHECK.OVX");
    if (unpacker.NumPages() != pages) return false;
    for (int page = 1; page <= pages; ++page) {
      unpacker.SetOutFileName("C:\\CHECK" + std::to_string(page) + ".TIF");
      unpacker.UnpackPageToTiff(page);
    }
    return true;
  }

  TempMachine machine_;
};

TEST_P(ConcurrentPrintingTest, TwentyPrintsAtOnceEachBringTheirWholeFaxToTheClient) {
  BackgroundProgram client({"/bin/sh", "-c",
                            "exec '" + ProgramPath("kelvofax") + "' --machine '" + machine_.Dir().string() +
                                "' --headless 2>'" + ClientErrors().string() + "'"});
  ASSERT_TRUE(WaitUntilClientListens());
  Arrivals arrivals(machine_.Host("D:\\"));
  std::vector<ProgramResult> results(kPrints);
  std::vector<std::thread> prints;
  for (int i = 0; i < kPrints; ++i) {
    fs::path pages = machine_.Dir() / ("fax" + std::to_string(i) + ".pbm");
    WritePbmFile(pages.string(), {TextLikeImage(1728, 600, 2 * i + 1), TextLikeImage(1728, 600, 2 * i + 2)});
    prints.emplace_back([&, i, pages] { results[i] = RunProgram(Print(pages)); });
  }
  std::vector<std::string> faxes = arrivals.Collect(kPrints, 60s);
  for (std::thread& print : prints) print.join();
  for (const ProgramResult& result : results) EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(faxes.size(), size_t{kPrints});
  for (const std::string& fax : std::set<std::string>(faxes.begin(), faxes.end())) {
    EXPECT_TRUE(ParseOvx(fax).valid);
    EXPECT_TRUE(UnpacksWhole(fax, 2));
  }
  client.Signal(SIGTERM);
  EXPECT_EQ(client.Wait(10), 0);
  EXPECT_EQ(ReadFileBytes(ClientErrors()), "");  // every copy into the fax folder went through
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, ConcurrentPrintingTest, ::testing::Values("98", "xp"));

// No client here: each fax stays in C:\DEFAULT.OVX, which shows whose it is.
class PrinterTurnTest : public ::testing::Test {
 protected:
  PrinterTurnTest() {
    PlaceFaxDriver(machine_);
    std::vector<std::string> args = {ProgramPath("ovxprint"), "--machine", machine_.Dir().string()};
    fs::path noise = machine_.Dir() / "noise.pbm";
    WritePbmFile(noise.string(), {RandomImage(1728, 2156, 5)});
    for (int i = 0; i < 60; ++i) args.push_back(noise.string());
    long_print_ = args;
    WritePbmFile(Small().string(), {TextLikeImage(1728, 100, 6)});
  }
  fs::path Small() const { return machine_.Dir() / "small.pbm"; }
  // ovxprint of the small page in the background, its standard error going to `err`.
  std::unique_ptr<BackgroundProgram> PrintSmall(const fs::path& err) {
    return std::make_unique<BackgroundProgram>(std::vector<std::string>{
        "/bin/sh", "-c",
        "exec '" + ProgramPath("ovxprint") + "' --machine '" + machine_.Dir().string() + "' '" +
            Small().string() + "' 2>'" + err.string() + "'"});
  }
  // Until the long document is well under way.
  bool LongDocumentPrints() {
    fs::path fax = machine_.Host("C:\\DEFAULT.OVX");
    return WaitUntil(
        [&] {
          std::error_code ec;
          return fs::file_size(fax, ec) > 100000 && !ec;
        },
        30s, 2ms);
  }

  TempMachine machine_;
  std::vector<std::string> long_print_;
};

TEST_F(PrinterTurnTest, ADocumentWaitsItsTurnSaysSoAndCanBeCancelledWhileItWaits) {
  BackgroundProgram long_print(long_print_);
  ASSERT_TRUE(LongDocumentPrints());
  fs::path waiting = machine_.Dir() / "waiting.err", cancelled = machine_.Dir() / "cancelled.err";
  auto small = PrintSmall(waiting);
  auto given_up = PrintSmall(cancelled);
  const std::string says_waiting = "ovxprint: waiting for the fax printer, another document is printing\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(cancelled) == says_waiting; }, 10s));
  given_up->Signal(SIGINT);
  EXPECT_EQ(given_up->Wait(10), 1);
  EXPECT_EQ(ReadFileBytes(cancelled), says_waiting + "ovxprint: printing cancelled\n");

  EXPECT_EQ(small->Wait(120), 1);  // after the long document, and no client took it
  EXPECT_EQ(long_print.Wait(10), 1);
  EXPECT_EQ(ReadFileBytes(waiting),
            says_waiting + "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n");
  EXPECT_EQ(ParseOvx(ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"))).pageCount,
            1);  // the small one came last
}

// The time limit is Ghostscript's own: a document waiting longer than it for its turn still
// prints. The printer is held here, as another document's start would hold it, for two seconds.
TEST_F(PrinterTurnTest, AWaitForThePrinterIsNoPartOfGhostscriptsTimeLimit) {
  PrinterLock held("Print to Fax");
  ASSERT_TRUE(held.Take([] { return false; }));
  std::thread release([&] {
    std::this_thread::sleep_for(2s);
    held.Release();
  });
  ProgramResult waited = RunProgram({ProgramPath("ovxprint"), "--machine", machine_.Dir().string(),
                                     "--timeout", "1", KF_SOURCE_DIR "/samples/cover.ps"});
  release.join();
  EXPECT_EQ(waited.err,
            "ovxprint: waiting for the fax printer, another document is printing\n"
            "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n");
}

}  // namespace
