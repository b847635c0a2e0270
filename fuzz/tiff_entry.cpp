#include <memory>
#include <string>
#include <string_view>

#include "converter/tiff_source.h"
#include "fuzz/fax_pages.h"
#include "fuzz/fuzz_entries.h"

void FuzzTiff(const uint8_t* data, size_t size) {
  int32_t code = 0;
  std::string reason;
  std::unique_ptr<converter::PageSource> source =
      converter::OpenTiffBytes(std::string_view(reinterpret_cast<const char*>(data), size), &code, &reason);
  if (source) DrawEveryPage(*source);
}
