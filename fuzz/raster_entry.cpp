#include <string>

#include "fuzz/fuzz_entries.h"
#include "fuzz/memory_file.h"
#include "ipp/raster_file.h"

namespace {

// Takes every page and drops it, as a fax would print it.
class DroppedPages : public printing::PageSink {
 public:
  bool Take(const printing::PrintPage&, std::string*) override { return true; }
  void Warn(const std::string&) override {}
};

}  // namespace

void FuzzRaster(const uint8_t* data, size_t size) {
  const fuzz::MemoryFile file(data, size);
  if (!file.Ready()) return;
  DroppedPages pages;
  std::string error;
  // A small fine page, so that the scaling runs without a whole fax page's work.
  ipp::RenderRasterFile(file.Path(), {216, 280, 204, 196}, pages, &error);
}
