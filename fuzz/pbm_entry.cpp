#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "printing/pbm_image.h"

// Every image of the data, as ovxprint reads a PBM file.
void FuzzPbm(const uint8_t* data, size_t size) {
  printing::ByteStream in(std::string_view(reinterpret_cast<const char*>(data), size));
  printing::PbmReader reader(in);
  printing::PbmImage image;
  std::string error;
  while (reader.Next(&image, &error)) {
  }
}
