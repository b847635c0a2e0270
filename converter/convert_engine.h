// The fax converter's engine: the pages of image files (TIFF, BMP, PCX, DCX) and plain text (as
// ovxprint prints it) into one OVX fax, coded as the fax printer codes a printed page. Every
// routine returns 0 or a negative pack code.
//
// Paths are those of the pack: Windows paths of the current machine (D:\FAX\IN.TIF), or host
// paths (/var/spool/fax/in.tif). A caller in C++, for example turning a received fax into an OVX
// file:
//
//   converter::ConvertOptions options;                 // fine resolution, pages as long as their images
//   int32_t code = converter::ConvertTiffToOvx("/tmp/fax001.tif", "D:\\FAX\\fax001.ovx", options);
//   if (code < 0) ... ErrorText(code) says why; no OVX file was written.
//
// A 1728 (or 2048) pixels wide bilevel page at fax resolution goes into the fax bit for bit; the
// OVX file appears whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "converter/convert_terms.h"
#include "converter/page_fitting.h"
#include "converter/page_source.h"

namespace converter {

class OvxFaxFile;

struct ConvertOptions {
  Resolution resolution = Resolution::kFine;
  // With a paper, images larger than it are fitted into it and every page has its length.
  Paper paper;
  // After each page written, its number in the fax (from 1) and the input it came from.
  std::function<void(int page, const std::string& input)> onPage;
  // Asked after each page: true ends the conversion with ecConvertAbort.
  std::function<bool()> aborted;
};

// Converts the pages of every input, in order, into the one OVX file `ovxFile`. 0 when every
// input was converted; else the first failure's code, one failure for each input that could not
// be read (or for `ovxFile` when it could not be written) in `failures`, and no OVX file.
int32_t ConvertToOvx(const std::vector<std::string>& inputs, const std::string& ovxFile,
                     const ConvertOptions& options, std::vector<InputFailure>* failures = nullptr);

// Writes every page of `source` (read from `input`) into `fax`, fitted into `area`; 0, or the
// first failure's code with the reader's `details`.
int32_t ConvertPages(PageSource& source, const std::string& input, const PageArea& area, OvxFaxFile& fax,
                     const ConvertOptions& options, std::string* details);

// Converts every page of the TIFF file `tiffFile` into the OVX file `ovxFile`, as ConvertToOvx.
int32_t ConvertTiffToOvx(const std::string& tiffFile, const std::string& ovxFile,
                         const ConvertOptions& options = {}, std::vector<InputFailure>* failures = nullptr);

}  // namespace converter
