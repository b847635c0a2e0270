#include "ipp/converted_images.h"

#include "converter/image_files.h"

namespace {

constexpr const char* kFormats[] = {"image/tiff", "image/bmp", "image/x-pcx", "image/x-dcx"};

}  // namespace

std::span<const char* const> ConvertedImageFormats() { return kFormats; }

std::string ConvertedImageFormatOfStart(const uint8_t* head, size_t size) {
  return converter::ImageMediaType(std::string(reinterpret_cast<const char*>(head), size));
}
