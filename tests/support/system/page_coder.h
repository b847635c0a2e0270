// Drives the driver's band coder and writer over whole pages, the way the printing road does:
// pages cut into bands for FNDUMP, landscape pages turned at their end, one page header each.
#pragma once

#include <cstdint>
#include <string>

#include "driver/fax_job.h"
#include "platform/gdi/mono_page.h"
#include "tests/support/system/pbm_files.h"

enum class Resolution { kFine, kStandard };
enum class Orientation { kPortrait, kLandscape };

class PageCoder {
 public:
  PageCoder(Resolution resolution, Orientation orientation);
  ~PageCoder();
  PageCoder(const PageCoder&) = delete;
  PageCoder& operator=(const PageCoder&) = delete;

  // Creates the OVX file (a Windows path of the current machine); 0 or a negative error.
  int16_t Start(const std::string& win_file_name);
  // Codes one page in bands of `band_lines`; the job's status tells how the writes went.
  void Page(const MonoPage& page, int band_lines = kBandLines);
  // Completes and closes the file; 0 or a negative error.
  int16_t Finish();

  TFaxJob& Job() { return job_; }
  UniDevice& Device() { return device_; }

 private:
  UniDevice device_;
  TFaxJob job_{};
};

// The page in device sense (1 = white) of a PBM image (1 = black).
MonoPage MonoPageOf(const printing::PbmImage& image);
