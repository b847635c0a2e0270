#include "driver/band_dump.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ovx/writer/ovx_writer.h"
#include "ovx/writer/t4_coder.h"
#include "platform/gdi/abort_query.h"

namespace {

// Inverts the band line into the raw line buffer (band: 1 = white; coder: 1 = black), eight
// bytes at a time, codes it and writes its record. Bytes beyond the first 216 are dropped,
// missing ones are white.
void CodeBandLine(TFaxJob* job, const uint8_t* band_line, uint16_t bytes) {
  TOvxOutput* output = job->output;
  uint8_t* raw = output->rawLine;
  const uint16_t n = std::min<uint16_t>(bytes, kFaxLineBytes);
  uint16_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, band_line + i, sizeof word);
    word = ~word;
    std::memcpy(raw + i, &word, sizeof word);
  }
  for (; i < n; ++i) raw[i] = static_cast<uint8_t>(~band_line[i]);
  std::memset(raw + n, 0, kFaxLineBytes - n);
  CodeLine(output, raw);
  job->status = WriteLine(output, output->codeBuffer, output->bytePosition);
}

// A new line of `bytes` bytes at the end of the store, or nullptr without memory.
uint8_t* AddStoredLine(TFaxJob* job, uint16_t bytes) {
  if (!job->currentBlock || job->currentBlock->count == 8) {
    auto* block = new (std::nothrow) TLineBlock{};
    if (!block) return nullptr;
    if (!job->firstBlock) {
      job->firstBlock = block;
    } else {
      job->currentBlock->next = block;
    }
    job->currentBlock = block;
  }
  auto* line = new (std::nothrow) uint8_t[bytes];
  if (line) job->currentBlock->lines[job->currentBlock->count++] = line;
  return line;
}

bool Cancelled(const TFaxJob* job) { return !QueryAbort(job->deviceContext, 0); }

// Portrait lines are coded at once; landscape lines wait in the store for the page end.
void DumpLine(TFaxJob* job, const uint8_t* line) {
  if (!job->landscape) {
    CodeBandLine(job, line, job->lineBytes);
    return;
  }
  if (uint8_t* stored = AddStoredLine(job, job->lineBytes)) std::memcpy(stored, line, job->lineBytes);
}

}  // namespace

int16_t FNDUMP(LPDV dv, POINT* /*cursor*/, uint16_t /*mode*/) {
  auto* device = static_cast<UniDevice*>(dv);
  TFaxJob* job = JobOf(device);
  const BandBitmap& band = device->band;
  job->lineBytes = band.bytesPerLine;
  job->bandWidth = band.width;
  ResetCodeBuffer(job->output);
  std::memset(job->output->rawLine, 0, kCodeBufferBytes);

  uint16_t remaining = band.height;
  const uint8_t* segment = band.bits;
  bool cancelled = false;
  for (bool first = true; remaining > 0 && !cancelled; first = false) {
    if (Cancelled(job)) break;
    if (!first) segment += band.segmentStep;
    uint16_t lines = std::min(remaining, band.linesPerSegment);
    for (uint16_t i = 0; i < lines && !cancelled; ++i) {
      cancelled = Cancelled(job);
      if (!cancelled) DumpLine(job, segment + static_cast<size_t>(i) * band.bytesPerLine);
    }
    remaining = static_cast<uint16_t>(remaining - lines);
  }
  job->dumped = 1;
  return 1;
}

void RotatePage(TFaxJob* job) {
  constexpr int kRowBytes = 221;  // room for 1768 pixels: 221 nodes of 8 lines
  uint8_t work[8][kRowBytes];
  int columns = (job->bandWidth + 7) / 8;
  for (int c = columns - 1; c >= 0; --c) {
    std::memset(work, 0xFF, sizeof work);
    int k = 0;
    for (TLineBlock* block = job->firstBlock; block && k < kRowBytes; block = block->next, ++k) {
      uint8_t out[8] = {};
      for (int j = 0; j < 8; ++j) {
        uint8_t in = j < block->count ? block->lines[j][c] : 0xFF;
        for (int b = 0; b < 8; ++b) out[b] |= static_cast<uint8_t>(((in >> b) & 1) << (7 - j));
      }
      for (int b = 0; b < 8; ++b) work[b][k] = out[b];
    }
    for (int b = 0; b < 8; ++b) CodeBandLine(job, work[b], kFaxLineBytes);
  }
  FreeStoredLines(job);
}

void FreeStoredLines(TFaxJob* job) {
  TLineBlock* block = job->firstBlock;
  while (block) {
    TLineBlock* next = block->next;
    for (uint16_t j = 0; j < block->count; ++j) delete[] block->lines[j];
    delete block;
    block = next;
  }
  job->firstBlock = nullptr;
  job->currentBlock = nullptr;
}
