#include "converter/page_source.h"

#include "pack/orv_error_codes.h"

namespace converter {

int32_t PageSource::CheckSize(const PageInfo& page) {
  if (page.width == 0 || page.height == 0) return Fail(ecImageDamaged, "the image has no pixels");
  if (page.width > kMaxSourceWidth || page.height > kMaxSourceHeight) {
    return Fail(ecImageTooLarge, "the image is " + std::to_string(page.width) + " x " +
                                     std::to_string(page.height) + " pixels, more than a fax page takes");
  }
  return 0;
}

}  // namespace converter
