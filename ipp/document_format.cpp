#include "ipp/document_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ipp/converted_images.h"
#include "platform/win/base/ascii.h"

namespace {

constexpr RenderedFormat kRendered[] = {
    {"application/pdf", InputKind::kPdf}, {"application/postscript", InputKind::kPostScript},
    {"text/plain", InputKind::kText},     {"image/x-portable-bitmap", InputKind::kPbm},
    {"image/jpeg", InputKind::kJpeg},     {"image/png", InputKind::kPng},
};

// Read by the printer's raster reader, spooled under the driver's format.
constexpr std::array<const char*, 2> kRaster = {"image/pwg-raster", "image/urf"};

struct Signature {
  const char* bytes;
  size_t size;
  const char* type;  // empty: a format the printer does not print, though its bytes look like text
};
constexpr Signature kSignatures[] = {
    {"RaS2PwgRaster", 13, "image/pwg-raster"},
    {"UNIRAST\0", 8, "image/urf"},
    {"GIF87a", 6, ""},
    {"GIF89a", 6, ""},
};

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}

std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

DocumentFormat ParseDocumentFormat(const std::string& media_type) {
  DocumentFormat format;
  size_t at = media_type.find(';');
  format.type = win::LowerAscii(Trimmed(media_type.substr(0, at)));
  while (at != std::string::npos) {
    const size_t next = media_type.find(';', at + 1);
    const std::string parameter = media_type.substr(at + 1, next == std::string::npos ? next : next - at - 1);
    const size_t equals = parameter.find('=');
    if (equals != std::string::npos && win::LowerAscii(Trimmed(parameter.substr(0, equals))) == "charset") {
      format.charset = win::LowerAscii(Unquoted(Trimmed(parameter.substr(equals + 1))));
    }
    at = next;
  }
  return format;
}

std::string FormatOfStart(const uint8_t* head, size_t size) {
  if (std::string image = ConvertedImageFormatOfStart(head, size); !image.empty()) return image;
  for (const Signature& signature : kSignatures) {
    if (size >= signature.size && std::memcmp(head, signature.bytes, signature.size) == 0)
      return signature.type;
  }
  const std::optional<InputKind> kind = KindOfStart(head, size);
  if (!kind) return "";
  for (const RenderedFormat& format : kRendered) {
    if (format.kind == *kind) return format.type;
  }
  return "";
}

bool IsPrintedFormat(const std::string& type) {
  return std::any_of(std::begin(kRendered), std::end(kRendered),
                     [&](const RenderedFormat& format) { return type == format.type; }) ||
         std::find(kRaster.begin(), kRaster.end(), type) != kRaster.end() ||
         std::any_of(ConvertedImageFormats().begin(), ConvertedImageFormats().end(),
                     [&](const char* image) { return type == image; });
}

std::span<const RenderedFormat> RenderedFormats() { return kRendered; }

namespace {

// Where the resolution is: in a PWG page header after the sync word (HWResolution, two numbers),
// in an Apple raster's first page header after its file header (one number).
constexpr size_t kPwgResolutionAt = 4 + 276;
constexpr size_t kUrfResolutionAt = 12 + 20;

uint32_t BigEndianAt(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

int DpiAt(const uint8_t* bytes) { return static_cast<int>(std::min<uint32_t>(BigEndianAt(bytes), 1u << 20)); }

}  // namespace

std::optional<RasterResolution> RasterResolutionOfStart(const uint8_t* head, size_t size) {
  const std::string type = FormatOfStart(head, size);
  if (type == "image/pwg-raster" && size >= kPwgResolutionAt + 8) {
    return RasterResolution{DpiAt(head + kPwgResolutionAt), DpiAt(head + kPwgResolutionAt + 4)};
  }
  if (type == "image/urf" && size >= kUrfResolutionAt + 4) {
    const int dpi = DpiAt(head + kUrfResolutionAt);
    return RasterResolution{dpi, dpi};
  }
  return std::nullopt;
}

bool IsRasterFormat(const std::string& type) {
  return std::find(kRaster.begin(), kRaster.end(), type) != kRaster.end();
}

bool IsPrintedRasterResolution(const std::string& type, const RasterResolution& resolution) {
  if (type == "image/urf") return resolution.x == 204 && resolution.y == 204;
  return resolution.x == 204 && (resolution.y == 196 || resolution.y == 98);
}
