#include "ipp/raster_file.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "ipp/document_format.h"
#include "ipp/raster_bounds.h"
#include "ovx/ovx_format.h"
#include "printing/error_diffusion.h"

namespace ipp {

namespace {

using Raster = std::unique_ptr<cups_raster_t, decltype(&cupsRasterClose)>;

// How often a long page asks whether the job was cancelled, in lines.
constexpr unsigned kLinesBetweenCancelChecks = 256;

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The kind of raster the file holds, from its sync word.
std::string TypeOfFile(int fd) {
  uint8_t head[8] = {};
  const ssize_t size = pread(fd, head, sizeof head, 0);
  return FormatOfStart(head, size > 0 ? static_cast<size_t>(size) : 0);
}

// A header's enumerations hold whatever the file says, which C++ may not load as the enumerations
// themselves: they are read as the numbers they are.
template <typename Enumeration>
unsigned NumberOf(const Enumeration& field) {
  static_assert(sizeof(Enumeration) == sizeof(unsigned));
  unsigned number;
  std::memcpy(&number, &field, sizeof number);
  return number;
}

bool IsRgb(unsigned space) {
  return space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
}
bool IsWhiteUp(unsigned space) { return space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW; }

// Whether a line of the page can be read as grey: 1 or 8 bit black or white, 8 bit RGB.
bool ReadableColour(const cups_page_header2_t& header) {
  const unsigned space = NumberOf(header.cupsColorSpace);
  if (header.cupsBitsPerPixel == 1 || header.cupsBitsPerPixel == 8) {
    return header.cupsBitsPerColor == header.cupsBitsPerPixel && (IsWhiteUp(space) || space == CUPS_CSPACE_K);
  }
  return header.cupsBitsPerPixel == 24 && header.cupsBitsPerColor == 8 && IsRgb(space) &&
         NumberOf(header.cupsColorOrder) == CUPS_ORDER_CHUNKED;
}

// One line of the page as shades from 0 (black) to 255 (white).
void GreyOfLine(const cups_page_header2_t& header, const uint8_t* line, uint8_t* grey) {
  const unsigned space = NumberOf(header.cupsColorSpace);
  const bool white_up = IsWhiteUp(space);
  for (unsigned x = 0; x < header.cupsWidth; ++x) {
    uint8_t shade;
    if (header.cupsBitsPerPixel == 1) {
      shade = ((line[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
    } else if (header.cupsBitsPerPixel == 8) {
      shade = line[x];
    } else {
      const uint8_t* rgb = line + 3 * x;
      shade = static_cast<uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000);
    }
    grey[x] = white_up || IsRgb(space) ? shade : static_cast<uint8_t>(255 - shade);
  }
}

std::string PageFault(const cups_page_header2_t& header, const std::string& type) {
  const RasterResolution resolution{static_cast<int>(header.HWResolution[0]),
                                    static_cast<int>(header.HWResolution[1])};
  if (!IsPrintedRasterResolution(type, resolution)) {
    return "the raster page is at " + std::to_string(resolution.x) + "x" + std::to_string(resolution.y) +
           " dpi; the fax printer prints raster at " +
           (type == "image/urf" ? "204 dpi" : "204x196 or 204x98 dpi");
  }
  const std::string fault = RasterPageFault(header);
  if (!fault.empty()) return fault;
  if (!ReadableColour(header)) return "the raster page is of a colour the printer does not read";
  return "";
}

// Reads one page's lines and scales them to the device's page: device line y shows the page's
// line y * its resolution / the device's, nearest first.
class PageScaler {
 public:
  PageScaler(const cups_page_header2_t& header, const printing::PageGeometry& device)
      : header_(header),
        device_(device),
        diffusion_(device.width),
        grey_line_(header.cupsWidth),
        device_grey_(device.width, 255),
        column_of_(device.width) {
    for (int x = 0; x < device.width; ++x) {
      column_of_[x] = static_cast<uint64_t>(x) * header.HWResolution[0] / device.xDpi;
    }
    image_.width = device.width;
    image_.height = device.height;
    image_.bits.assign(static_cast<size_t>(image_.RowBytes()) * image_.height, 0);
  }

  int NextDeviceLine() const { return next_; }
  // The page's line that device line y shows.
  uint64_t SourceLineOf(int y) const {
    return static_cast<uint64_t>(y) * header_.HWResolution[1] / device_.yDpi;
  }

  // Line `y` of the page, read: the device lines that show it are made.
  void Put(uint64_t y, const uint8_t* line) {
    if (next_ >= device_.height || SourceLineOf(next_) != y) return;
    GreyOfLine(header_, line, grey_line_.data());
    for (int x = 0; x < device_.width; ++x) {
      device_grey_[x] = column_of_[x] < header_.cupsWidth ? grey_line_[column_of_[x]] : 255;
    }
    for (; next_ < device_.height && SourceLineOf(next_) == y; ++next_) {
      diffusion_.Row(device_grey_.data(),
                     image_.bits.data() + static_cast<size_t>(next_) * image_.RowBytes());
    }
  }

  printing::PbmImage Take() { return std::move(image_); }

 private:
  const cups_page_header2_t& header_;
  printing::PageGeometry device_;
  printing::ErrorDiffusion diffusion_;
  std::vector<uint8_t> grey_line_;
  std::vector<uint8_t> device_grey_;
  std::vector<uint64_t> column_of_;
  printing::PbmImage image_;
  int next_ = 0;
};

bool ReadPage(cups_raster_t* raster, const cups_page_header2_t& header, const printing::PageGeometry& device,
              unsigned number, printing::PageSink& sink, std::string* error) {
  PageScaler scaler(header, device);
  std::vector<uint8_t> line(header.cupsBytesPerLine);
  for (uint64_t y = 0; y < header.cupsHeight; ++y) {
    if (y % kLinesBetweenCancelChecks == 0 && sink.Cancelled()) {
      *error = "the job was cancelled";
      return false;
    }
    if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
      *error = "the raster's line data is damaged on page " + std::to_string(number) + " at line " +
               std::to_string(y + 1) + " of " + std::to_string(header.cupsHeight);
      return false;
    }
    scaler.Put(y, line.data());
  }
  // The device lines below the page's end stay white.
  return sink.Take({scaler.Take(), true}, error);
}

}  // namespace

bool RenderRasterFile(const std::string& file, const printing::PageGeometry& page, printing::PageSink& sink,
                      std::string* error) {
  const File input(file);
  if (input.Fd() < 0) {
    *error = file + ": " + std::strerror(errno);
    return false;
  }
  const std::string type = TypeOfFile(input.Fd());
  const Raster raster(cupsRasterOpen(input.Fd(), CUPS_RASTER_READ), cupsRasterClose);
  if (type.empty() || !raster) {
    *error = "the document is no PWG or Apple raster";
    return false;
  }
  cups_page_header2_t header;
  unsigned number = 0;
  while (cupsRasterReadHeader2(raster.get(), &header)) {
    ++number;
    if (number > static_cast<unsigned>(kOvxPageLimit)) {
      *error =
          "the raster document has more than the " + std::to_string(kOvxPageLimit) + " pages one fax holds";
      return false;
    }
    const std::string fault = PageFault(header, type);
    if (!fault.empty()) {
      *error = "page " + std::to_string(number) + ": " + fault;
      return false;
    }
    if (!ReadPage(raster.get(), header, page, number, sink, error)) return false;
  }
  if (number == 0) {
    *error = "the raster document holds no readable page";
    return false;
  }
  return true;
}

}  // namespace ipp
