#include "platform/gdi/mono_page.h"

#include <algorithm>
#include <cstring>

#include "platform/win/kernel/fresh_memory.h"

MonoPage::MonoPage(int width, int height)
    : width_(width), height_(height), bytes_per_line_((width + 15) / 16 * 2) {
  const size_t bytes = static_cast<size_t>(bytes_per_line_) * height;
  bits_.reserve(bytes);
  win::MapForWriting(bits_.data(), bytes);
  bits_.assign(bytes, 0xFF);
}

void MonoPage::Clear() {
  if (!white_) std::fill(bits_.begin(), bits_.end(), 0xFF);
  white_ = true;
}

bool MonoPage::IsBlack(int x, int y) const { return !((Line(y)[x / 8] >> (7 - x % 8)) & 1); }

void MonoPage::SetBlack(int x, int y, bool black) {
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  white_ = false;
  if (black) {
    Line(y)[x / 8] &= static_cast<uint8_t>(~mask);
  } else {
    Line(y)[x / 8] |= mask;
  }
}

void DumpBand(const MonoPage& page, int top, int height, UniDevice* device,
              const std::function<void(UniDevice*)>& dump) {
  const uint32_t bytes = static_cast<uint32_t>(page.BytesPerLine());
  const int per_segment = static_cast<int>(kSegmentBytes / bytes);
  const int segments = (height + per_segment - 1) / per_segment;
  if (segments <= 1) {
    // A band of one segment is the page's own lines as they lie (a band of the universal
    // driver's 256 lines always is): nothing to lay out, nothing to copy.
    device->band.bits = page.Line(top);
  } else {
    // Every segment starts at the same offset; the offset is not 0 so that a walk that forgets
    // to step by whole segments reads the wrong lines.
    const uint32_t offset = 16;
    // Kept from band to band; what lies between the segments' lines is never read.
    thread_local std::vector<uint8_t> memory;
    memory.resize(std::max<size_t>(memory.size(), static_cast<size_t>(segments) * kSegmentBytes + offset));
    for (int line = 0; line < height; ++line) {
      uint8_t* at = memory.data() + offset + static_cast<size_t>(line / per_segment) * kSegmentBytes +
                    static_cast<size_t>(line % per_segment) * bytes;
      std::memcpy(at, page.Line(top + line), bytes);
    }
    device->band.bits = memory.data() + offset;
  }
  device->band.width = static_cast<uint16_t>(page.Width());
  device->band.height = static_cast<uint16_t>(height);
  device->band.bytesPerLine = static_cast<uint16_t>(bytes);
  device->band.linesPerSegment = static_cast<uint16_t>(per_segment);
  device->band.segmentStep = kSegmentBytes;
  dump(device);
  device->band = BandBitmap{};
}
