// Reading a page's coded data into the line decoder, in either of the two page layouts: line
// records with their 2-byte length, or one continuous bit stream.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "pack/orv_error_codes.h"
#include "unpacker/line_decoder.h"
#include "unpacker/line_output.h"
#include "unpacker/message_yield.h"
#include "unpacker/ovx_file_reader.h"
#include "unpacker/page_index.h"
#include "unpacker/read_ahead_file.h"
#include "unpacker/unpack_engine.h"

namespace {

constexpr uint32_t kEolsEndingPage = 3;
constexpr int32_t kPageDataEnded = 1;  // continuous mode: the image length has been read
constexpr uint32_t kLinesPerYield = 16;

struct PageInput {
  ReadAheadFile file;
  bool lineRecords;  // pfLineLengths: every record starts with its length
  uint32_t imageLength;
  uint32_t consumed = 0;           // page bytes taken from the file
  const uint8_t* bytes = nullptr;  // the input: the input buffer, or the file's own buffer
  uint32_t count = 0;              // bytes of input
  uint32_t next = 0;               // next of them to decode
};

// Looks at the thread's message queue where the finished-line count is a multiple of 16. A look
// costs system calls and a line takes microseconds, so one that finds the queue empty is not
// repeated on the same line, nor within a millisecond; one that handled a message is repeated
// after the next byte, so a backlog of messages is served as fast as before.
class QueueLooks {
 public:
  // Whether the queue is to be looked at after the next byte.
  bool Due(const UnpackState& state) const {
    return (state.flags & ufYield) && state.finishedLines % kLinesPerYield == 0 &&
           state.finishedLines != lookedLine_;
  }

  // Looks when due: 0, or -1003 for a quit message.
  int32_t AfterByte(const UnpackState& state) {
    asked_ = false;
    if (!Due(state)) return 0;
    lookedLine_ = state.finishedLines;
    const auto now = std::chrono::steady_clock::now();
    if (now < quietUntil_) return 0;
    asked_ = true;
    int32_t result = YieldToMessages();
    if (result == kMessageHandled) lookedLine_ = kNoLine;
    if (result == kNoMessage) quietUntil_ = now + kQuietAfterEmptyLook;
    return std::min(result, 0);
  }

  // Whether the last AfterByte asked the platform, which may have run handlers meanwhile.
  bool Asked() const { return asked_; }

 private:
  static constexpr uint32_t kNoLine = UINT32_MAX;
  static constexpr std::chrono::milliseconds kQuietAfterEmptyLook{1};

  uint32_t lookedLine_ = kNoLine;
  std::chrono::steady_clock::time_point quietUntil_{};
  bool asked_ = false;
};

// Takes the next line record with data as the input. A record that runs past the page's image
// length is damage: decoded, it would take the page's next records for its own.
int32_t ReadLineRecord(UnpackState& state, PageInput& input) {
  uint16_t length = 0;
  do {
    const uint8_t* length_bytes = nullptr;
    if (int32_t result = input.file.Next(sizeof length, &length_bytes, state.inputBuffer); result < 0)
      return result;
    std::memcpy(&length, length_bytes, sizeof length);
    if (uint64_t{input.consumed} + 2 + length > input.imageLength) return ecFaxPageDamaged;
    length = std::min<uint16_t>(length, kInputBufferBytes);
    if (int32_t result = input.file.Next(length, &input.bytes, state.inputBuffer); result < 0) return result;
    input.consumed += length + 2u;
    state.bytesRead += length + 2;
  } while (length == 0);
  input.count = length;
  return 0;
}

// Reads the next block of the page's bit stream; never beyond the page's image length, so
// that a page without its closing EOLs does not run into the next page.
int32_t ReadStreamBlock(UnpackState& state, PageInput& input) {
  if (input.consumed >= input.imageLength && input.consumed > 0) return kPageDataEnded;
  uint32_t wanted = kInputBufferBytes;
  if (input.imageLength > input.consumed) wanted = std::min(wanted, input.imageLength - input.consumed);
  uint32_t got = 0;
  if (int32_t result = input.file.Read(state.inputBuffer, wanted, &got); result < 0) return result;
  if (got == 0) return ecFaxBadFormat;
  input.bytes = state.inputBuffer;
  input.consumed += got;
  state.bytesRead += static_cast<int32_t>(got);
  input.count = got;
  return 0;
}

int32_t Refill(UnpackState& state, PageInput& input) {
  input.next = 0;
  input.count = 0;
  return input.lineRecords ? ReadLineRecord(state, input) : ReadStreamBlock(state, input);
}

// Whether there was a status callback to report to.
bool ReportStatus(UnpackState& state, const char* fileName) {
  if (!state.statusCallback) return false;
  int32_t unpacked = std::min(state.bytesRead, state.bytesToUnpack);
  state.statusCallback(&state, fileName, state.pageNumber, unpacked, state.bytesToUnpack);
  return true;
}

// The loop tests at byte boundaries: the third consecutive EOL, abort, a look at the queue. The
// decoder goes on up to the next byte that can change their answers; after a handler may have
// run (a look at the queue, a status report) the next test comes after one byte, as it does
// where every byte is tested.
int32_t DecodePageData(UnpackState& state, rtl::File& file, const char* fileName) {
  LineDecoder decoder;
  ResetLineDecoder(state, decoder);
  PageInput input{ReadAheadFile(file, state.pageHeader.imageLength),
                  (state.pageHeader.flags & pfLineLengths) != 0, state.pageHeader.imageLength};
  int32_t result = 0;
  QueueLooks looks;
  bool handler_ran = false;
  while (decoder.consecutiveEols < kEolsEndingPage) {
    if (input.next == input.count) {
      result = Refill(state, input);
      if (result == kPageDataEnded) {
        result = 0;
        break;
      }
      if (result < 0) break;
    }
    uint32_t limit = handler_ran || looks.Due(state) ? 1 : input.count - input.next;
    int32_t decoded = DecodeBytes(state, decoder, input.bytes + input.next, limit);
    if (decoded < 0) {
      result = decoded;
      break;
    }
    input.next += static_cast<uint32_t>(decoded);
    if (state.flags & ufAbort) break;
    result = looks.AfterByte(state);
    if (result < 0) break;
    bool reported = input.next == input.count && ReportStatus(state, fileName);
    handler_ran = looks.Asked() || reported;
  }
  return result;
}

// Opens the file and reads its header, checked, and checked to be the conversion's file.
int32_t OpenConversionFile(UnpackState* state, rtl::File& file, const char* fileName,
                           TOvxFileHeader* header) {
  if (int32_t result = OpenOvxFile(file, fileName); result < 0) return result;
  if (int32_t result = ReadCheckedFileHeader(file, header); result < 0) return result;
  return CheckSameFile(state->inFileMark, file, *header);
}

// Opens the file, checks it and the page number, and reads the page's header: the file is left
// at the page's data.
int32_t FindPage(UnpackState* state, rtl::File& file, const char* fileName, int32_t page,
                 TOvxFileHeader* fileHeader, TOvxPageHeader* pageHeader) {
  if (int32_t result = OpenConversionFile(state, file, fileName, fileHeader); result < 0) return result;
  if (int32_t result = CheckPageNumber(*fileHeader, page); result < 0) return result;
  return ReadPageHeader(file, *fileHeader, page, pageHeader);
}

}  // namespace

int32_t ReadFileHeader(UnpackState* state, const char* fileName, TOvxFileHeader* header) {
  rtl::File file;
  return OpenConversionFile(state, file, fileName, header);
}

int32_t FindPageHeader(UnpackState* state, const char* fileName, int32_t page, TOvxPageHeader* header) {
  rtl::File file;
  TOvxFileHeader file_header;
  return FindPage(state, file, fileName, page, &file_header, header);
}

int32_t FindPageForDecoding(UnpackState* state, const char* fileName, int32_t page, TOvxPageHeader* header,
                            rtl::File& file) {
  return FindPage(state, file, fileName, page, &state->fileHeader, header);
}

int32_t DecodeFoundPage(UnpackState* state, rtl::File& file, const char* fileName,
                        const TOvxPageHeader& header) {
  state->pendingBlankLines = 0;
  state->finishedLines = 0;
  state->pageHeader = header;
  int32_t result = DecodePageData(*state, file, fileName);
  if (result == 0) result = FlushPendingBlankLines(*state);
  ReportStatus(*state, fileName);
  return result;
}

int32_t DecodePage(UnpackState* state, const char* fileName, int32_t page) {
  state->pendingBlankLines = 0;
  state->finishedLines = 0;
  rtl::File file;
  if (int32_t result = OpenConversionFile(state, file, fileName, &state->fileHeader); result < 0)
    return result;
  if (int32_t result = CheckPageNumber(state->fileHeader, page); result < 0) return result;
  if (int32_t result = ReadPageHeader(file, state->fileHeader, page, &state->pageHeader); result < 0) {
    ReportStatus(*state, fileName);
    return result;
  }
  return DecodeFoundPage(state, file, fileName, state->pageHeader);
}
