#include "platform/win/files/held_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/files/host_files.h"

namespace {

namespace fs = std::filesystem;

class HeldFileValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "kf-held-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    file_ = dir_ / "state.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }
  // The file's content as the cache gives it, and how often it was read.
  std::string Get(const fs::path& file) {
    return value_.Get(file, [&] {
      ++reads_;
      return win::ReadHostFile(file).value_or("(none)");
    });
  }

  fs::path dir_, file_;
  win::HeldFileValue<std::string> value_;
  int reads_ = 0;
};

TEST_F(HeldFileValueTest, AFileThatStaysAsItWasIsReadOnce) {
  Write(file_, "[Printers]\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get(file_), "[Printers]\n");
  EXPECT_EQ(reads_, 1);
}

// A replacement of the same size at once after the first read: the held file keeps its
// identity, so neither a reused inode number nor a coarse time stamp hides the change.
TEST_F(HeldFileValueTest, AFileRenamedOverTheOldOneIsReadAgain) {
  Write(file_, "first");
  EXPECT_EQ(Get(file_), "first");
  for (const std::string text : {"other", "third"}) {
    Write(dir_ / "fresh", text);
    fs::rename(dir_ / "fresh", file_);
    EXPECT_EQ(Get(file_), text);
  }
  EXPECT_EQ(reads_, 3);
}

TEST_F(HeldFileValueTest, AFileWrittenInPlaceIsReadAgain) {
  Write(file_, "short");
  EXPECT_EQ(Get(file_), "short");
  Write(file_, "a longer text");
  EXPECT_EQ(Get(file_), "a longer text");
  EXPECT_EQ(reads_, 2);
}

TEST_F(HeldFileValueTest, AnotherFileOrAMissingOneIsReadEveryTime) {
  const fs::path other = dir_ / "other.ini";
  Write(file_, "one");
  Write(other, "two");
  EXPECT_EQ(Get(file_), "one");
  EXPECT_EQ(Get(other), "two");
  EXPECT_EQ(Get(file_), "one");
  fs::remove(file_);
  EXPECT_EQ(Get(file_), "(none)");
  EXPECT_EQ(Get(file_), "(none)");
  EXPECT_EQ(reads_, 5);
}

}  // namespace
