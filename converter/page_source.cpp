#include "converter/page_source.h"

#include "pack/orv_error_codes.h"

namespace converter {

int32_t PageSource::CheckSize(const PageInfo& page) {
  if (page.width == 0 || page.height == 0) return Fail(ecImageDamaged, "the image has no pixels");
  const uint64_t pixels = uint64_t{page.width} * page.height;
  const uint64_t most = page.kind == PixelKind::kBilevel ? kMaxBilevelPixels : kMaxGreyPixels;
  if (page.width > kMaxSourceWidth || page.height > kMaxSourceHeight || pixels > most) {
    return Fail(ecImageTooLarge, "the image is " + std::to_string(page.width) + " x " +
                                     std::to_string(page.height) + " pixels, more than a fax page takes");
  }
  return 0;
}

}  // namespace converter
