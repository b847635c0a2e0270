#include "ovx/writer/ovx_writer.h"

#include <cstring>
#include <new>

#include "ovx/t4_codes.h"
#include "ovx/writer/buffered_file.h"
#include "ovx/writer/t4_coder.h"
#include "pack/orv_error_codes.h"
#include "platform/win/kernel/win_time.h"

namespace {

// The driver's file errors are the run time's, in 16 bits.
constexpr int16_t kFileNotOpen = static_cast<int16_t>(ecNotOpen);
// ERROR_FILE_TOO_LARGE: the page count would wrap, so the document can be no fax.
constexpr int16_t kTooManyPages = -223;

// Gives up the file after a failed write, flush or seek; the error sticks to the record.
int16_t Abandon(TOvxOutput* output, int16_t error) {
  buffered_file::Abandon(output->file);
  output->file = nullptr;
  output->abandonedError = error;
  return error;
}

// The error every call returns while no file is open.
int16_t NoFileError(const TOvxOutput* output) {
  return output->abandonedError != 0 ? output->abandonedError : kFileNotOpen;
}

int16_t Write(TOvxOutput* output, const void* bytes, uint32_t n) {
  int16_t error = buffered_file::Write(output->file, bytes, n);
  return error == 0 ? 0 : Abandon(output, error);
}

int16_t Seek(TOvxOutput* output, uint32_t offset) {
  int16_t error = buffered_file::Seek(output->file, offset);
  return error == 0 ? 0 : Abandon(output, error);
}

// Writes `image` at `offset` and returns to where the file stood.
int16_t Rewrite(TOvxOutput* output, uint32_t offset, const void* image, uint32_t n) {
  uint32_t back = buffered_file::Position(output->file);
  if (int16_t error = Seek(output, offset)) return error;
  if (int16_t error = Write(output, image, n)) return error;
  return Seek(output, back);
}

int16_t OpenPage(TOvxOutput* output) {
  std::memset(&output->pageHeader, 0, sizeof output->pageHeader);
  output->pageHeader.flags = pfLineLengths;
  if (output->fine) output->pageHeader.flags |= pfFine;
  if (output->lineWidth == 2048) output->pageHeader.flags |= pfWide2048;
  output->pageHeaderPosition = buffered_file::Position(output->file);
  if (int16_t error = Write(output, &output->pageHeader, sizeof output->pageHeader)) return error;
  output->openedPage = output->pageNumber;
  return 0;
}

int16_t WriteRecord(TOvxOutput* output, const uint8_t* data, uint16_t length) {
  uint8_t length_field[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  if (int16_t error = Write(output, length_field, 2)) return error;
  output->pageHeader.imageLength += 2;
  if (int16_t error = Write(output, data, length)) return error;
  output->pageHeader.imageLength += length;
  return 0;
}

void PutDateTime(TOvxFileHeader* header) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  header->dateTime = PackOvxDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

}  // namespace

TOvxOutput* NewOvxOutput() {
  auto* output = new (std::nothrow) TOvxOutput{};
  if (!output) return nullptr;
  output->codeBuffer = new (std::nothrow) uint8_t[kCodeBufferBytes]();
  output->rawLine = new (std::nothrow) uint8_t[kCodeBufferBytes]();
  if (!output->codeBuffer || !output->rawLine) {
    FreeOvxOutput(output);
    return nullptr;
  }
  output->lineWidth = kFaxLineWidth;
  return output;
}

void FreeOvxOutput(TOvxOutput* output) {
  if (!output) return;
  if (output->file) buffered_file::Abandon(output->file);
  delete[] output->codeBuffer;
  delete[] output->rawLine;
  delete output;
}

int16_t CreateOutput(TOvxOutput* output) {
  std::memset(&output->fileHeader, 0, sizeof output->fileHeader);
  std::memcpy(output->fileHeader.signature, kOvxSignature, sizeof kOvxSignature);
  output->fileHeader.firstPageOffset = kOvxFirstPageOffset;
  std::memset(&output->pageHeader, 0, sizeof output->pageHeader);
  // A new document starts afresh even when the last one lost its file.
  output->abandonedError = 0;
  if (int16_t error = buffered_file::Create(output->fileName, &output->file)) return error;
  return Write(output, &output->fileHeader, sizeof output->fileHeader);
}

int16_t WriteLine(TOvxOutput* output, const uint8_t* data, uint16_t length) {
  if (!output->file) return NoFileError(output);
  if (output->pageNumber != output->openedPage) {
    if (int16_t error = OpenPage(output)) return error;
  }
  return WriteRecord(output, data, length);
}

int16_t EndPage(TOvxOutput* output) {
  if (!output->file) return NoFileError(output);
  if (output->fileHeader.pageCount == kOvxPageLimit) return Abandon(output, kTooManyPages);
  ResetCodeBuffer(output);
  const T4CodeTables& tables = ReversedCodeTables();
  PutBits(output, tables.fillEol.code, tables.fillEol.length);
  for (int i = 0; i < 7; ++i) PutBits(output, tables.eol.code, tables.eol.length);
  // Written as a line: a page ended before any line still gets its header.
  if (int16_t error = WriteLine(output, output->codeBuffer, output->bytePosition)) return error;
  ++output->fileHeader.pageCount;
  return Rewrite(output, output->pageHeaderPosition, &output->pageHeader, sizeof output->pageHeader);
}

int16_t FinishOutput(TOvxOutput* output) {
  if (!output->file) return NoFileError(output);
  TOvxFileHeader& header = output->fileHeader;
  size_t station_length = strnlen(output->stationId, 20);
  header.stationIdLength = static_cast<uint8_t>(station_length);
  std::memset(header.stationId, ' ', sizeof header.stationId);
  std::memcpy(header.stationId, output->stationId, station_length);
  PutDateTime(&header);
  if (int16_t error = Rewrite(output, 0, &header, sizeof header)) return error;
  int16_t closed = buffered_file::Close(output->file);
  output->file = nullptr;
  return closed;
}
