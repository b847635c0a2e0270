#include "unpacker/unpack_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/orv_error_codes.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

using test_support::LineRecord;
using test_support::OvxFileBytes;
using test_support::OvxTestPage;
using test_support::T4Bits;
using test_support::TempMachine;
using Line = std::vector<uint8_t>;

const std::string kWhiteRecord("\x00\x80\xB2\x59\x01\x00", 6);
const std::string kBlack100Record("\x00\x80\x1B\x15\x22\x4B\x0E\x00", 8);  // black pixels 100 to 109
const std::string kBlackRecord("\x00\x80\xAC\xC0\x14\x76\x00", 7);
const std::string kEndOfPage("\x00\x80\x00\x08\x80\x00\x08\x80\x00\x08\x80\x00", 12);
// Six EOLs in a row, of which the decoder needs the first three to end a page.
const std::string kRtc = T4Bits().Eol().Eol().Eol().Eol().Eol().Eol().Bytes();

// A page of line records, as the driver writes them, ended by the end-of-page record.
OvxTestPage RecordPage(std::vector<std::string> lines, uint16_t flags = pfFine | pfLineLengths) {
  std::string data;
  for (const std::string& line : lines) data += LineRecord(line);
  return {flags, data + LineRecord(kEndOfPage)};
}

Line Black100() {
  // 1728 pixels are 216 bytes, 1 = black. Byte 12 holds pixels 96 to 103, of which the last four
  // are black, and byte 13 pixels 104 to 111, of which the first six are.
  Line line(216, 0);
  line[12] = 0x0F;
  line[13] = 0xFC;
  return line;
}

class UnpackEngineTest : public ::testing::Test {
 protected:
  UnpackEngineTest() {
    InitUnpackState(state_, this, RecordLine);
    ClearUnpackFlags(state_, ufYield);
  }
  ~UnpackEngineTest() override { DoneUnpackState(state_); }

  static UnpackEngineTest& Of(UnpackState* state) { return *static_cast<UnpackEngineTest*>(state->owner); }
  static int32_t RecordLine(UnpackState* state, uint16_t flags, uint8_t* line, int32_t, uint32_t length) {
    // Calls with flags set are not recorded as lines, but lineResult_ answers them too.
    if (flags == 0) Of(state).lines_.emplace_back(line, line + length);
    return Of(state).lineResult_;
  }

  const char* Write(const std::string& bytes, const char* name = "C:\\FAX.OVX") {
    test_support::WriteFileBytes(machine_.Host(name), bytes);
    return name;
  }
  // Decodes a page as the page operations do, into the recording callback.
  int32_t Decode(const char* name, int32_t page) {
    // Emptied first, so that a decode that fails at once does not show the lines of the case
    // before.
    lines_.clear();
    state_->pageNumber = page;
    return DecodePage(state_, name, page);
  }
  // Decodes a page into memory: the lines of the line store, 1 = black.
  int32_t ToMemory(const char* name, int32_t page, std::vector<Line>* rows) {
    int32_t result = UnpackPageToMemory(state_, name, page);
    const LineStore& store = state_->store;
    // A failed decode adds no rows. The rows lie slotSize bytes apart, and widestLine bytes of
    // each are copied: 2 for an all-white page.
    for (uint32_t y = 0; result == 0 && y < store.lineCount; ++y) {
      const uint8_t* row = store.lockedRows + y * static_cast<uint32_t>(store.slotSize);
      rows->emplace_back(row, row + store.widestLine);
    }
    return result;
  }

  TempMachine machine_;
  UnpackState* state_ = nullptr;
  std::vector<Line> lines_;
  int32_t lineResult_ = 0;
};

TEST_F(UnpackEngineTest, RefusesWhatIsNoReadableOvxFile) {
  std::string ovx = OvxFileBytes({RecordPage({kWhiteRecord})});
  std::string not_ovx = ovx;
  not_ovx[4] = '1';
  struct Case {
    const char* name;
    const char* fileName;
    int32_t code;
  } cases[] = {
      {"wrong signature", Write(not_ovx, "C:\\NOT.OVX"), ecFaxBadFormat},
      {"shorter than the header", Write(ovx.substr(0, 63), "C:\\SHORT.OVX"), ecDiskRead},
      {"missing file", "C:\\MISSING.OVX", ecFileNotFound},
      {"missing folder", "C:\\NOWHERE\\FAX.OVX", ecPathNotFound},
      {"empty name", "", ecFileNotFound},
      {"no name", nullptr, ecFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOvxFileHeader file_header;
    TOvxPageHeader page_header;
    int32_t width = -1, height = -1;
    PageBitmap* bitmap = nullptr;
    EXPECT_EQ(ReadFileHeader(state_, c.fileName, &file_header), c.code);
    EXPECT_EQ(FindPageHeader(state_, c.fileName, 1, &page_header), c.code);
    EXPECT_EQ(Decode(c.fileName, 1), c.code);
    EXPECT_EQ(UnpackPageToBitmapHandle(state_, c.fileName, 1, BitmapOnes::kWhite, &width, &height, &bitmap),
              c.code);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(UnpackPageToMemory(state_, c.fileName, 1), c.code);
    EXPECT_EQ(state_->lineCallback, RecordLine);
  }
}

TEST_F(UnpackEngineTest, FindsPagesByHoppingFromHeaderToHeader) {
  // The pages differ in length, so a wrong hop would land inside a page's data. Without pfFine,
  // pages 1 and 3 deliver each line twice, as ufDoubleHeight is on.
  const char* three = Write(OvxFileBytes({RecordPage({kWhiteRecord}, pfLineLengths),
                                          RecordPage({kBlackRecord, kBlackRecord}, pfFine | pfLineLengths),
                                          RecordPage({kBlack100Record}, pfWide2048 | pfLineLengths)}));
  const char* none = Write(OvxFileBytes({}), "C:\\EMPTY.OVX");
  // The header counts two pages but the file ends after the first, so page 2 passes the check of
  // the count and fails on reading.
  const char* cut = Write(OvxFileBytes({RecordPage({kWhiteRecord})}, 2), "C:\\CUT.OVX");
  struct Case {
    const char* fileName;
    int32_t page;
    int32_t code;
    uint16_t flags = 0;
    std::vector<Line> lines = {};
  } cases[] = {
      {three, 1, 0, pfLineLengths, {Line(216, 0), Line(216, 0)}},
      {three, 2, 0, pfFine | pfLineLengths, {Line(216, 0xFF), Line(216, 0xFF)}},
      {three, 3, 0, pfWide2048 | pfLineLengths, {Black100(), Black100()}},
      {three, 4, ecFaxBadFormat},
      {three, -1, ecFaxBadFormat},
      {three, 0, ecInvalidPageNumber},
      {none, 1, ecFaxBadFormat},
      {cut, 2, ecDiskRead},
  };
  // Page 0 has an error code of its own, while -1 is refused like a page past the last.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileName << " page " << c.page);
    TOvxPageHeader header{};
    EXPECT_EQ(FindPageHeader(state_, c.fileName, c.page, &header), c.code);
    EXPECT_EQ(Decode(c.fileName, c.page), c.code);
    if (c.code == 0) {
      EXPECT_EQ(header.flags, c.flags);
      EXPECT_EQ(state_->pageHeader.flags, c.flags);
      EXPECT_EQ(lines_, c.lines);
    }
  }
  TOvxFileHeader file_header;
  ASSERT_EQ(ReadFileHeader(state_, none, &file_header), 0);
  EXPECT_EQ(file_header.pageCount, 0);
}

TEST_F(UnpackEngineTest, APageEndsAtItsThirdConsecutiveEol) {
  std::string line_a = T4Bits().Eol().Runs({100, 10, 1618}).Bytes();
  std::string line_b = T4Bits().Eol().Runs({0, 1728}).Bytes();
  std::string stream_page =
      T4Bits().Eol().Runs({100, 10, 1618}).Eol().Eol().Eol().Runs({0, 1728}).Eol().Bytes() + kRtc;
  std::string unended = T4Bits().Eol().Runs({100, 10, 1618}).Eol().Runs({1728}).Bytes();
  std::string oversized = T4Bits().Eol().Runs({100, 10, 1618}).Bytes();
  oversized.resize(4096, '\0');
  oversized += LineRecord(kBlackRecord) + LineRecord(kEndOfPage);
  std::string oversized_page("\x88\x13", 2);  // a record length of 5000, within the page
  oversized_page += oversized + std::string(1000, '\0');
  struct Case {
    const char* name;
    std::vector<OvxTestPage> pages;
    int32_t code;
    std::vector<Line> lines;
  } cases[] = {
      {"records after the end-of-page record",
       {{pfFine | pfLineLengths, LineRecord(line_a) + LineRecord(kEndOfPage) + LineRecord(line_b)}},
       0,
       {Black100()}},
      {"empty records",
       {{pfFine | pfLineLengths,
         LineRecord("") + LineRecord(line_a) + LineRecord("") + LineRecord(kEndOfPage)}},
       0,
       {Black100()}},
      {"continuous: lines after the third EOL", {{pfFine, stream_page}}, 0, {Black100()}},
      {"continuous: no closing EOLs, the image length ends the page",
       {{pfFine, unended}, {pfFine, T4Bits().Eol().Runs({0, 1728}).Bytes() + kRtc}},
       0,
       {Black100()}},
      {"continuous: image length 0 still reads a block",
       {{pfFine, T4Bits().Eol().Runs({100, 10, 1618}).Bytes() + kRtc, 0}},
       0,
       {Black100()}},
      {"continuous: data missing at the end of the file",
       {{pfFine, unended, 100}},
       ecFaxBadFormat,
       {Black100()}},
      {"records: a record length above 4096 is read as 4096",
       {{pfFine | pfLineLengths, oversized_page}},
       0,
       {Black100(), Line(216, 0xFF)}},
      {"records: a record runs past the page",
       {{pfFine | pfLineLengths,
         LineRecord(line_a) + "\xFF\xFF" + LineRecord(line_b) + LineRecord(kEndOfPage)},
        {pfFine | pfLineLengths, LineRecord(line_b) + LineRecord(kEndOfPage)}},
       ecFaxPageDamaged,
       {}},  // the line before it had no EOL after it yet
      {"records: the page runs into the end of the file",
       {{pfFine | pfLineLengths, LineRecord(line_a) + LineRecord(line_a)}},
       ecDiskRead,
       {Black100()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(Write(OvxFileBytes(c.pages)), 1), c.code);
    EXPECT_EQ(lines_, c.lines);
  }
}

TEST_F(UnpackEngineTest, ALineCallbackCodeStopsThePage) {
  // DecodePage leaves the start and end calls to its caller, so the first line is the first to get
  // this code, and the second line is not delivered.
  lineResult_ = ecUnpackAbort;
  EXPECT_EQ(Decode(Write(OvxFileBytes({RecordPage({kWhiteRecord, kBlackRecord})})), 1), ecUnpackAbort);
  EXPECT_EQ(lines_.size(), 1u);
}

struct StatusCall {
  int32_t page, unpacked, toUnpack;
  bool operator==(const StatusCall&) const = default;
};
// Shared by the tests that install RecordStatus. Each clears the list and sets abort_after_calls
// first, since values left by another test would count.
std::vector<StatusCall> status_calls;
uint32_t abort_after_calls = 0;

void RecordStatus(UnpackState* state, const char* fileName, int32_t page, int32_t unpacked,
                  int32_t toUnpack) {
  EXPECT_STREQ(fileName, "C:\\FAX.OVX");
  status_calls.push_back({page, unpacked, toUnpack});
  // The call just recorded is part of the size, so 0 never aborts and 2 aborts during the second
  // call.
  if (status_calls.size() == abort_after_calls) SetUnpackFlags(state, ufAbort);
}

TEST_F(UnpackEngineTest, ReportsStatusPerLineRecordAndAtTheEnd) {
  // Records of 6 and 7 bytes, then the end-of-page record, whose fifth byte ends the page.
  const char* name =
      Write(OvxFileBytes({RecordPage({kWhiteRecord}), RecordPage({kWhiteRecord, kBlackRecord})}));
  SetStatusCallback(state_, RecordStatus);
  status_calls.clear();
  abort_after_calls = 0;
  std::vector<Line> rows;
  ASSERT_EQ(ToMemory(name, 2, &rows), 0);
  // Each record has a length of 2 bytes in front: 6 + 2, 7 + 2 and 12 + 2 make 31. The reports
  // count bytes within page 2 alone, and the last one gives the full length although decoding
  // stopped inside the last record.
  const int32_t length = 8 + 9 + 14;
  EXPECT_EQ(status_calls, (std::vector<StatusCall>{{2, 8, length}, {2, 17, length}, {2, length, length}}));
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(UnpackEngineTest, AbortEndsThePageEarlyAndTheOperationSucceeds) {
  const char* name =
      Write(OvxFileBytes({RecordPage({kWhiteRecord, kBlackRecord, kBlackRecord, kBlackRecord})}));
  SetStatusCallback(state_, RecordStatus);
  status_calls.clear();
  abort_after_calls = 2;  // after the second line's record; its EOL comes with the next record
  int32_t width = 0, height = 0;
  PageBitmap* bitmap = nullptr;
  ASSERT_EQ(UnpackPageToBitmapHandle(state_, name, 1, BitmapOnes::kWhite, &width, &height, &bitmap), 0);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(status_calls.size(), 2u + 1);  // no report for the record begun after the abort
  DeletePageBitmap(bitmap);
}

TEST_F(UnpackEngineTest, ThePageOperationsEndAsBitmapOrRows) {
  const char* name = Write(OvxFileBytes({RecordPage({kWhiteRecord, kBlack100Record}), RecordPage({}),
                                         RecordPage({kWhiteRecord}, pfLineLengths)}));
  int32_t width = 0, height = 0;
  PageBitmap* bitmap = nullptr;
  ASSERT_EQ(UnpackPageToBitmapHandle(state_, name, 1, BitmapOnes::kWhite, &width, &height, &bitmap), 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(width, 112);  // black up to pixel 109: 14 bytes
  EXPECT_EQ(height, 2);
  Line expected(14, 0xFF);
  expected[12] = 0xF0;  // pixels 100 to 103 black
  expected[13] = 0x03;  // pixels 104 to 109 black
  EXPECT_EQ(Line(bitmap->Row(1), bitmap->Row(1) + 14), expected);
  EXPECT_EQ(state_->resultBitmap, nullptr);  // the caller's now
  EXPECT_FALSE(state_->invert);
  DeletePageBitmap(bitmap);

  ASSERT_EQ(UnpackPageToBitmapHandle(state_, name, 2, BitmapOnes::kWhite, &width, &height, &bitmap), 0);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);

  std::vector<Line> rows;
  ASSERT_EQ(ToMemory(name, 3, &rows), 0);  // standard resolution: every line twice
  EXPECT_EQ(rows, (std::vector<Line>{Line(2, 0), Line(2, 0)}));
  EXPECT_EQ(state_->lineCallback, RecordLine);
}

TEST_F(UnpackEngineTest, AQuitMessageMetWhileYieldingStopsThePageAndStaysPosted) {
  const char* name = Write(OvxFileBytes({RecordPage({kWhiteRecord, kBlackRecord})}));
  SetUnpackFlags(state_, ufYield);
  PostQuitMessage(3);
  EXPECT_EQ(Decode(name, 1), ecGotQuitMsg);
  MSG message{};
  // The engine has to leave WM_QUIT for the program's own message loop, with the exit code of 3
  // unchanged, or that loop would not learn that it should end.
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
}

int dispatched = 0;
LRESULT CountingProc(HWND, UINT message, WPARAM, LPARAM) {
  // Creating and destroying a window sends it messages of its own, so just WM_USER counts.
  if (message == WM_USER) ++dispatched;
  return 0;
}

TEST_F(UnpackEngineTest, YieldingDispatchesTheThreadsMessages) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = CountingProc;
  window_class.lpszClassName = "UnpackYieldTest";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, "UnpackYieldTest", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  const char* name = Write(OvxFileBytes({RecordPage({kWhiteRecord, kBlackRecord})}));
  // The pass without ufYield shows that posted messages wait while yielding is off; the page
  // decodes to the same number of lines either way.
  for (uint16_t flags : {uint16_t{0}, ufYield}) {
    SCOPED_TRACE(flags);
    // SetUnpackFlags cannot turn ufYield off, so the flag is cleared before each pass.
    ClearUnpackFlags(state_, ufYield);
    SetUnpackFlags(state_, flags);
    dispatched = 0;
    for (int i = 0; i < 3; ++i) PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(Decode(name, 1), 0);
    EXPECT_EQ(lines_.size(), 2u);
    EXPECT_EQ(dispatched, flags ? 3 : 0);
    // Removes the messages that a pass left waiting; otherwise the second pass would count six
    // instead of three.
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  DestroyWindow(window);
}

TEST_F(UnpackEngineTest, SettingsKeepDoubleHeightAndHalfWidthApart) {
  EXPECT_EQ(state_->flags, ufDoubleHeight);
  struct Case {
    uint16_t before, set, after;
  } cases[] = {
      {ufDoubleHeight, ufHalfWidth, ufHalfWidth},
      {ufHalfWidth | ufYield, ufDoubleHeight, ufDoubleHeight | ufYield},
      {ufYield, ufDoubleHeight | ufHalfWidth, ufYield},
      {ufDoubleHeight, ufAbort, ufDoubleHeight | ufAbort},
      {0, ufHalfWidth, ufHalfWidth},
  };
  for (const Case& c : cases) {
    // Written directly, so that the starting combination does not pass through the rules under
    // test.
    state_->flags = c.before;
    SetUnpackFlags(state_, c.set);
    EXPECT_EQ(state_->flags, c.after) << c.before << " + " << c.set;
  }
  EXPECT_EQ(SetWhitespaceRange(state_, 2, 5), ecBadArgument);
  EXPECT_EQ(SetWhitespaceRange(state_, 5, 2), 0);
  EXPECT_EQ(state_->whitespaceFrom, 5u);
  EXPECT_EQ(state_->whitespaceTo, 2u);
}

TEST(UnpackState, StartsWithYieldDoubleHeightAndNoScaling) {
  // Made without the fixture, which changes the flags before a test sees them.
  UnpackState* state = nullptr;
  int owner = 0;
  ASSERT_EQ(InitUnpackState(state, &owner, nullptr), 0);
  EXPECT_EQ(state->flags, ufYield | ufDoubleHeight);
  EXPECT_EQ(state->owner, &owner);
  EXPECT_EQ(state->horizMult * state->horizDiv * state->vertMult * state->vertDiv, 1u);
  DoneUnpackState(state);
  EXPECT_EQ(state, nullptr);
}

}  // namespace
