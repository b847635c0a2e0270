#include "driver/band_dump.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ovx/writer/ovx_writer.h"
#include "platform/gdi/abort_query.h"
#include "platform/gdi/mono_page.h"
#include "tests/support/platform/temp_machine.h"

namespace {

using test_support::ReadFileBytes;
using test_support::TempMachine;

// The length is given because the record contains zero bytes, at which a plain C string would end.
const std::string kWhiteRecord("\x06\x00\x00\x80\xB2\x59\x01\x00", 8);

// Links a job to a device as FNDUMP expects and opens its output file with the first page begun.
// Device context 7 is the one the abort procedure is registered for.
class BandDumpTest : public ::testing::Test {
 protected:
  BandDumpTest() {
    job_.output = NewOvxOutput();
    job_.deviceContext = 7;
    device_.miniData = &job_;
    std::strcpy(job_.output->fileName, "C:\\DEFAULT.OVX");
    EXPECT_EQ(CreateOutput(job_.output), 0);
    ++job_.output->pageNumber;
  }
  ~BandDumpTest() override {
    // The registration outlives the fixture, so it is removed here lest it cancel a later test's
    // job.
    RegisterAbortProc(7, nullptr);
    FreeStoredLines(&job_);
    FreeOvxOutput(job_.output);
  }

  // Passes the whole page as a single band.
  void Dump(const MonoPage& page) {
    DumpBand(page, 0, page.Height(), &device_,
             [this](UniDevice* device) { EXPECT_EQ(FNDUMP(device, nullptr, 0), 1); });
  }
  // The page's records, once the page is ended and the file finished.
  std::string PageRecords() {
    EXPECT_EQ(EndPage(job_.output), 0);
    EXPECT_EQ(FinishOutput(job_.output), 0);
    std::string file = ReadFileBytes(machine_.Host("C:\\DEFAULT.OVX"));
    // Drops 80 bytes in front and 14 behind: 30 white records of 8 bytes make a 334-byte file, of
    // which 240 bytes are returned.
    return file.substr(80, file.size() - 80 - 14);  // without the end-of-page record
  }

  TempMachine machine_;
  TFaxJob job_{};
  UniDevice device_;
};

std::string Repeated(const std::string& record, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += record;
  return all;
}

TEST_F(BandDumpTest, WhiteBandLinesOfAnyWidthCodeAsTheWhiteLine) {
  // Wider lines are cut to 216 bytes and narrower ones stay white to the right, so all three
  // widths give the same record. Width and line bytes keep the last band's values: 3468 pixels
  // need 434 bytes.
  for (int width : {1728, 1122, 3468}) Dump(MonoPage(width, 10));
  EXPECT_EQ(job_.dumped, 1);
  EXPECT_EQ(job_.bandWidth, 3468);
  EXPECT_EQ(job_.lineBytes, 434);
  EXPECT_EQ(PageRecords(), Repeated(kWhiteRecord, 30));
}

// Global because the abort procedure is a plain function and gets no pointer to the test. Starting
// at 6, it answers true six times and then false, which cancels.
int abort_queries_left = 0;
BOOL CancelAfterSomeQueries(HDC, int) { return abort_queries_left-- > 0; }

TEST_F(BandDumpTest, ACancelledJobStopsTakingLinesInTheMiddleOfABand) {
  abort_queries_left = 6;  // the query before the segment, then one before each line
  RegisterAbortProc(7, CancelAfterSomeQueries);
  Dump(MonoPage(1728, 100));
  // A cancelled band still counts as dumped.
  EXPECT_EQ(job_.dumped, 1);
  EXPECT_EQ(PageRecords(), Repeated(kWhiteRecord, 5));
}

TEST_F(BandDumpTest, ALandscapePageWithoutStoredLinesGivesWhiteLinesForEveryColumn) {
  job_.landscape = 1;
  job_.bandWidth = 1122;  // from the job's last band
  RotatePage(&job_);
  EXPECT_EQ(job_.firstBlock, nullptr);
  // (1122 + 7) / 8 is 141 byte columns, and each gives 8 lines even with an empty store.
  EXPECT_EQ(PageRecords(), Repeated(kWhiteRecord, 8 * 141));
}

TEST_F(BandDumpTest, LandscapeLinesWaitInBlocksOfEight) {
  job_.landscape = 1;
  Dump(MonoPage(2156, 20));
  // ASSERT, as the next lines follow this pointer. Twenty lines make blocks of 8, 8 and 4.
  ASSERT_NE(job_.firstBlock, nullptr);
  EXPECT_EQ(job_.firstBlock->count, 8);
  EXPECT_EQ(job_.firstBlock->next->count, 8);
  EXPECT_EQ(job_.firstBlock->next->next, job_.currentBlock);
  EXPECT_EQ(job_.currentBlock->count, 4);
  EXPECT_EQ(job_.currentBlock->next, nullptr);
  RotatePage(&job_);
  EXPECT_EQ(job_.firstBlock, nullptr);
  EXPECT_EQ(job_.currentBlock, nullptr);
  // Whole byte columns are turned: 2156 pixels take 270 of them, hence 2160 lines, four more than
  // the width.
  EXPECT_EQ(PageRecords(), Repeated(kWhiteRecord, 2160));
}

}  // namespace
