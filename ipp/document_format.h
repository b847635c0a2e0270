// The document formats the printer prints, as a client names them (a MIME media type, maybe with
// parameters) or as the first bytes of a document show them when the client does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "printing/print_input.h"

inline constexpr char kUnknownFormat[] = "application/octet-stream";

struct DocumentFormat {
  std::string type;     // "text/plain": in lower case, without parameters
  std::string charset;  // the charset parameter in lower case ("utf-8"), else empty
};

// A media type as a client sends it: "Text/Plain; charset=\"UTF-8\"" -> {"text/plain", "utf-8"};
// other parameters are dropped.
DocumentFormat ParseDocumentFormat(const std::string& media_type);

// The printed format of a document that begins with these bytes (its first kilobytes), as CUPS
// types application/octet-stream; empty when it is none of them.
std::string FormatOfStart(const uint8_t* head, size_t size);

// Whether the printer prints documents of this type.
bool IsPrintedFormat(const std::string& type);

// Whether the type is PWG or Apple raster.
bool IsRasterFormat(const std::string& type);

// The formats the printing road renders (the printer's own filters), with the input each is.
struct RenderedFormat {
  const char* type;
  InputKind kind;
};
std::span<const RenderedFormat> RenderedFormats();

// The resolution of the first page of a PWG or Apple raster that begins with these bytes, across
// and down; nothing when the bytes hold no such page header.
struct RasterResolution {
  int x = 0;
  int y = 0;
};
std::optional<RasterResolution> RasterResolutionOfStart(const uint8_t* head, size_t size);

// Whether a raster of this resolution is printed: PWG raster at the fax printer's own 204 x 196 or
// 204 x 98, Apple raster at the 204 it names (the only one its format can say), each page scaled
// to the job's resolution.
bool IsPrintedRasterResolution(const std::string& type, const RasterResolution& resolution);
