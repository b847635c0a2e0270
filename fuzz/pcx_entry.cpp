#include <memory>
#include <string>

#include "converter/pcx_source.h"
#include "fuzz/fax_pages.h"
#include "fuzz/fuzz_entries.h"

void FuzzPcx(const uint8_t* data, size_t size) {
  int32_t code = 0;
  std::string reason;
  std::unique_ptr<converter::PageSource> source =
      converter::OpenPcxBytes(std::string(reinterpret_cast<const char*>(data), size), &code, &reason);
  if (source) DrawEveryPage(*source);
}
