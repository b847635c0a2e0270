#include "printing/print_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const PageGeometry kLetterFine{1728, 2156, 204, 196};

// Keeps what it is handed; refuses or cancels from a given page on.
class RecordingSink : public PageSink {
 public:
  bool Take(const PrintPage& page, std::string* error) override {
    sizes.emplace_back(page.image.width, page.image.height);
    made_for_device = page.madeForDevice;
    if (static_cast<int>(sizes.size()) == refuse_at) {
      *error = "no room";
      return false;
    }
    return true;
  }
  void Warn(const std::string& line) override { warnings.push_back(line); }
  bool Cancelled() override { return static_cast<int>(sizes.size()) >= cancel_at; }

  std::vector<std::pair<int, int>> sizes;
  std::vector<std::string> warnings;
  bool made_for_device = false;
  int refuse_at = -1;
  int cancel_at = 1 << 30;
};

class PrintInputTest : public ::testing::Test {
 protected:
  ~PrintInputTest() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  bool Render(const std::string& path, InputKind kind, RecordingSink* sink, std::string* error,
              std::chrono::milliseconds timeout = 1min) {
    RenderOptions options;
    options.timeout = timeout;
    return RenderInput(path, kind, kLetterFine, options, *sink, error);
  }

  fs::path dir_ = test_support::MakeTempDir("print-input");
};

TEST_F(PrintInputTest, TheKindComesFromTheFirstBytes) {
  const struct {
    std::string bytes;
    InputKind kind;
  } cases[] = {
      {"P4 8 1\n\x01", InputKind::kPbm},
      {"P1 1 1 0", InputKind::kPbm},
      {"%PDF-1.7\n", InputKind::kPdf},
      {"%!PS-Adobe-3.0\n", InputKind::kPostScript},
      {"Dear reader,\n\tbye\f", InputKind::kText},
      // Only the start is looked at: what comes later does not make a letter binary.
      {std::string(8192, 'a') + '\x01', InputKind::kText},
  };
  for (const auto& c : cases) {
    InputKind kind{};
    std::string error;
    EXPECT_TRUE(DetectInput(File("input", c.bytes), &kind, &error)) << error;
    EXPECT_EQ(kind, c.kind) << c.bytes.substr(0, 20);
  }
}

TEST_F(PrintInputTest, WhatCannotBePrintedIsNamedWithTheReason) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = File("locked", "text");
  chmod(locked.c_str(), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {File("empty", ""), "the file is empty"},
      {File("binary", std::string("text\0more", 9)), "not a PDF, PostScript, PBM, JPEG, PNG or text file"},
      {(dir_ / "missing").string(), "no such file"},
      {(dir_ / "missing" / "deeper").string(), "no such file"},
      {dir_.string(), "a directory, not a file"},
      {fifo, "a pipe, not a file"},
      {"/dev/zero", "a device, not a file"},
  };
  for (const auto& c : cases) {
    InputKind kind{};
    std::string error;
    EXPECT_FALSE(DetectInput(c.path, &kind, &error));
    EXPECT_EQ(error, c.path + ": " + c.reason);
  }
  if (geteuid() != 0) {  // root reads it all the same
    InputKind kind{};
    std::string error;
    EXPECT_FALSE(DetectInput(locked, &kind, &error));
    EXPECT_EQ(error, locked + ": not allowed to read it");
  }
}

TEST_F(PrintInputTest, GhostscriptsPagesArriveWhileItIsStillRendering) {
  // Two pages, then a loop that never ends: the pages come all the same, then the time is up.
  const std::string endless = File("endless.ps", "%!PS\nshowpage\nshowpage\n{} loop\n");
  RecordingSink sink;
  std::string error;
  EXPECT_FALSE(Render(endless, InputKind::kPostScript, &sink, &error, 1500ms));
  EXPECT_EQ(error, endless + ": Ghostscript did not finish in 1.5 seconds");
  EXPECT_EQ(sink.sizes, (std::vector<std::pair<int, int>>(2, {1728, 2156})));
  EXPECT_TRUE(sink.made_for_device);
}

TEST_F(PrintInputTest, ASinkThatStopsStopsGhostscript) {
  const std::string endless = File("endless.ps", "%!PS\n{showpage} loop\n");
  RecordingSink refusing;
  refusing.refuse_at = 3;
  std::string error;
  EXPECT_FALSE(Render(endless, InputKind::kPostScript, &refusing, &error));
  EXPECT_EQ(error, "no room");
  EXPECT_EQ(refusing.sizes.size(), 3u);

  const std::string stuck = File("stuck.ps", "%!PS\nshowpage\n{} loop\n");
  RecordingSink cancelling;
  cancelling.cancel_at = 1;
  EXPECT_FALSE(Render(stuck, InputKind::kPostScript, &cancelling, &error));
  EXPECT_EQ(error, "printing cancelled");
}

TEST_F(PrintInputTest, TextBecomesPagesOfSixtyLines) {
  std::string text;
  for (int line = 0; line < 130; ++line) text += "line " + std::to_string(line) + "\n";
  RecordingSink sink;
  std::string error;
  ASSERT_TRUE(Render(File("letter.txt", text), InputKind::kText, &sink, &error)) << error;
  EXPECT_EQ(sink.sizes.size(), 3u);
  EXPECT_TRUE(sink.warnings.empty());
}

TEST_F(PrintInputTest, PbmImagesAreCutToWhatAStandardPageShows) {
  // At 98 lines an inch a PBM row is half a line: twice the page's lines fit.
  const PageGeometry standard{1728, 1078, 204, 98};
  const std::string pbm = File("tall.pbm", "P4 16 2156\n" + std::string(2 * 2156, '\0') + "P4 16 2157\n" +
                                               std::string(2 * 2157, '\0'));
  RecordingSink sink;
  std::string error;
  ASSERT_TRUE(RenderInput(pbm, InputKind::kPbm, standard, {}, sink, &error)) << error;
  EXPECT_EQ(sink.sizes, (std::vector<std::pair<int, int>>{{16, 2156}, {16, 2156}}));
  EXPECT_EQ(sink.warnings,
            std::vector<std::string>{pbm + ": image 2 is larger than the page and is cut to it"});
  EXPECT_FALSE(sink.made_for_device);
}

}  // namespace
