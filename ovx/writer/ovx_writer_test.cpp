#include "ovx/writer/ovx_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "ovx/ovx_format.h"
#include "ovx/writer/buffered_file.h"
#include "tests/support/platform/temp_machine.h"

namespace {

using test_support::ReadFileBytes;
using test_support::TempMachine;

const uint8_t kWhiteLine[] = {0x00, 0x80, 0xB2, 0x59, 0x01, 0x00};
const uint8_t kBlackLine[] = {0x00, 0x80, 0xAC, 0xC0, 0x14, 0x76, 0x00};

class OvxWriterTest : public ::testing::Test {
 protected:
  OvxWriterTest() { output_->fine = 1; }
  ~OvxWriterTest() override { FreeOvxOutput(output_); }

  int16_t Start(const char* name = "C:\\DEFAULT.OVX") {
    std::strcpy(output_->fileName, name);
    ++output_->pageNumber;
    return CreateOutput(output_);
  }
  int16_t EndThePage() {
    int16_t result = EndPage(output_);
    ++output_->pageNumber;
    return result;
  }
  std::string FileBytes() { return ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX")); }

  TempMachine machine_;
  TOvxOutput* output_ = NewOvxOutput();
};

template <typename T>
T At(const std::string& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

std::string Record(const uint8_t* data, size_t n) {
  return std::string{static_cast<char>(n), 0} + std::string(reinterpret_cast<const char*>(data), n);
}

TEST_F(OvxWriterTest, TwoPagesFollowEachOtherWithTheirHeaders) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(WriteLine(output_, kWhiteLine, sizeof kWhiteLine), 0);
  ASSERT_EQ(WriteLine(output_, kBlackLine, sizeof kBlackLine), 0);
  ASSERT_EQ(EndThePage(), 0);
  ASSERT_EQ(WriteLine(output_, kBlackLine, sizeof kBlackLine), 0);
  ASSERT_EQ(EndThePage(), 0);
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(FinishOutput(output_), 0);
  EXPECT_EQ(output_->file, nullptr);

  std::string eop = Record(kEndOfPageRecord, sizeof kEndOfPageRecord);
  std::string page1 = Record(kWhiteLine, 6) + Record(kBlackLine, 7) + eop;
  std::string page2 = Record(kBlackLine, 7) + eop;
  std::string file = FileBytes();
  ASSERT_EQ(file.size(), 64 + 16 + page1.size() + 16 + page2.size());
  EXPECT_EQ(file.substr(0, 6), std::string("OVX10\x1A"));
  EXPECT_EQ(At<uint8_t>(file, 10), 0);
  EXPECT_EQ(file.substr(11, 20), std::string(20, ' '));
  EXPECT_EQ(At<uint16_t>(file, 32), 2);
  EXPECT_EQ(At<uint32_t>(file, 34), 64u);
  EXPECT_EQ(file.substr(38, 26), std::string(26, '\0'));

  EXPECT_EQ(At<uint32_t>(file, 64), page1.size());
  EXPECT_EQ(At<uint16_t>(file, 68), pfFine | pfLineLengths);
  EXPECT_EQ(file.substr(70, 10), std::string(10, '\0'));
  EXPECT_EQ(file.substr(80, page1.size()), page1);
  size_t second = 80 + page1.size();
  EXPECT_EQ(At<uint32_t>(file, second), page2.size());
  EXPECT_EQ(file.substr(second + 16), page2);

  // The date is the local time at completion.
  std::tm local{};
  localtime_r(&before, &local);
  uint32_t packed = At<uint32_t>(file, 6);
  EXPECT_EQ(packed >> 16, static_cast<uint32_t>((local.tm_year + 1900 - 1980) * 512 +
                                                (local.tm_mon + 1) * 32 + local.tm_mday));
}

TEST_F(OvxWriterTest, APageEndedBeforeAnyLineHoldsTheEndOfPageRecordAlone) {
  output_->fine = 0;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(EndThePage(), 0);
  ASSERT_EQ(FinishOutput(output_), 0);
  std::string file = FileBytes();
  EXPECT_EQ(At<uint16_t>(file, 32), 1);
  EXPECT_EQ(At<uint32_t>(file, 64), 14u);
  EXPECT_EQ(At<uint16_t>(file, 68), pfLineLengths);
  EXPECT_EQ(file.substr(80), Record(kEndOfPageRecord, 12));
}

TEST_F(OvxWriterTest, ADocumentWithoutPagesIsTheHeaderAlone) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(FinishOutput(output_), 0);
  std::string file = FileBytes();
  EXPECT_EQ(file.size(), 64u);
  EXPECT_EQ(At<uint16_t>(file, 32), 0);
}

TEST_F(OvxWriterTest, ASecondDocumentStartsAFreshFile) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(WriteLine(output_, kWhiteLine, 6), 0);
  ASSERT_EQ(EndThePage(), 0);
  ASSERT_EQ(FinishOutput(output_), 0);
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(FinishOutput(output_), 0);
  EXPECT_EQ(FileBytes().size(), 64u);
}

TEST_F(OvxWriterTest, ACreateThatFailsReturnsTheNegatedError) {
  EXPECT_EQ(Start("C:\\NO\\SUCH\\FOLDER.OVX"), -3);
  EXPECT_EQ(output_->file, nullptr);
  EXPECT_EQ(Start("Q:\\DEFAULT.OVX"), -3);  // a drive the machine lacks
}

// The page count is 16 bits: the page past the limit would make a fax that says it has 0 pages.
TEST_F(OvxWriterTest, APagePastThePageLimitAbandonsTheFile) {
  ASSERT_EQ(Start(), 0);
  for (int page = 1; page <= kOvxPageLimit; ++page) ASSERT_EQ(EndThePage(), 0) << "page " << page;
  EXPECT_EQ(EndThePage(), -223);
  EXPECT_EQ(FinishOutput(output_), -223);
  EXPECT_FALSE(std::filesystem::exists(machine_.Host("C:\\DEFAULT.OVX")));
}

// A file size limit makes the disk fill for real: the host refuses writes past it.
TEST_F(OvxWriterTest, ADiskThatFillsMidPageAbandonsTheFile) {
  ASSERT_EQ(Start(), 0);
  pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int16_t result = 0;
    int lines = 0;
    while (result == 0 && lines < 100000) {
      result = WriteLine(output_, kBlackLine, sizeof kBlackLine);
      ++lines;
    }
    bool ok = result == -101 && lines > 1000 && output_->file == nullptr &&
              WriteLine(output_, kWhiteLine, 6) == -101 && EndPage(output_) == -101 &&
              FinishOutput(output_) == -101;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(machine_.Host("C:\\DEFAULT.OVX")));
}

TEST(BufferedFile, KeepsEveryByteInOrderWhateverTheWriteSizes) {
  TempMachine machine;
  TBufferedFile* file = nullptr;
  ASSERT_EQ(buffered_file::Create("C:\\DATA.BIN", &file), 0);
  std::string expected;
  uint8_t next = 0;
  for (uint32_t n : {1u, 4094u, 1u, 4096u, 100u, 8192u, 10000u, 3u, 4097u, 0u, 12288u}) {
    std::string block;
    for (uint32_t i = 0; i < n; ++i) block += static_cast<char>(next++);
    ASSERT_EQ(buffered_file::Write(file, block.data(), n), 0);
    expected += block;
    ASSERT_EQ(buffered_file::Position(file), expected.size());
    ASSERT_LT(file->count, 4096);
  }
  ASSERT_EQ(buffered_file::Seek(file, 5), 0);
  ASSERT_EQ(buffered_file::Write(file, "hello", 5), 0);
  expected.replace(5, 5, "hello");
  ASSERT_EQ(buffered_file::Close(file), 0);
  EXPECT_EQ(ReadFileBytes(machine.Host("C:\\DATA.BIN")), expected);
}

}  // namespace
