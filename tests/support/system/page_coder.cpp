#include "tests/support/system/page_coder.h"

#include <algorithm>
#include <cstdio>

#include "driver/band_dump.h"
#include "ovx/writer/ovx_writer.h"

PageCoder::PageCoder(Resolution resolution, Orientation orientation) {
  job_.output = NewOvxOutput();
  job_.output->fine = resolution == Resolution::kFine ? 1 : 0;
  job_.landscape = orientation == Orientation::kLandscape ? 1 : 0;
  // The device points into this same object, so a copy would still refer to the original's job.
  device_.miniData = &job_;
}

PageCoder::~PageCoder() {
  FreeStoredLines(&job_);
  FreeOvxOutput(job_.output);
}

int16_t PageCoder::Start(const std::string& win_file_name) {
  std::snprintf(job_.output->fileName, sizeof job_.output->fileName, "%s", win_file_name.c_str());
  job_.status = CreateOutput(job_.output);
  ++job_.output->pageNumber;
  return job_.status;
}

void PageCoder::Page(const MonoPage& page, int band_lines) {
  // The last band may be shorter: 100 lines in bands of 40 go out as 40, 40 and 20. `band_lines`
  // must be positive for the loop to advance.
  for (int top = 0; top < page.Height(); top += band_lines) {
    DumpBand(page, top, std::min(band_lines, page.Height() - top), &device_,
             [](UniDevice* device) { FNDUMP(device, nullptr, 0); });
  }
  // Turning needs the whole page, so it waits for the last band but must precede the page's end.
  if (job_.landscape) RotatePage(&job_);
  job_.status = EndPage(job_.output);
  job_.pageEnded = 1;
  ++job_.output->pageNumber;
}

int16_t PageCoder::Finish() { return job_.status = FinishOutput(job_.output); }

MonoPage MonoPageOf(const PbmImage& image) {
  MonoPage page(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.bits.data() + static_cast<size_t>(y) * image.RowBytes();
    uint8_t* line = page.Line(y);
    // Inverting also flips the padding bits, so they are forced to 1 below: a width of 10 sets the
    // low six bits (0x3F).
    for (int i = 0; i < image.RowBytes(); ++i) line[i] = static_cast<uint8_t>(~row[i]);
    // Pixels past the image's width in its last byte stay white.
    if (image.width % 8) line[image.RowBytes() - 1] |= static_cast<uint8_t>(0xFF >> (image.width % 8));
  }
  return page;
}
