#include <memory>
#include <string>

#include "converter/bmp_source.h"
#include "fuzz/fax_pages.h"
#include "fuzz/fuzz_entries.h"

void FuzzBmp(const uint8_t* data, size_t size) {
  int32_t code = 0;
  std::string reason;
  std::unique_ptr<converter::PageSource> source =
      converter::OpenBmpBytes(std::string(reinterpret_cast<const char*>(data), size), &code, &reason);
  if (source) DrawEveryPage(*source);
}
