#include "converter/image_files.h"

#include <filesystem>

#include "converter/bmp_source.h"
#include "converter/pcx_source.h"
#include "converter/tiff_source.h"
#include "pack/orv_error_codes.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"

namespace converter {

namespace {

// BMP, PCX and DCX files are read whole, up to this size.
constexpr uint32_t kMaxReadBytes = 256u << 20;

enum class ImageKind { kTiff, kBmp, kPcx, kDcx, kUnknown };

ImageKind KindOf(const std::string& start) {
  if (start.rfind("II*", 0) == 0 || start.rfind(std::string("MM\0*", 4), 0) == 0) return ImageKind::kTiff;
  if (start.rfind("BM", 0) == 0) return ImageKind::kBmp;
  if (IsDcx(start)) return ImageKind::kDcx;
  // The maker's byte, a version of 0 to 5 and run-length coding.
  if (start.size() >= 3 && start[0] == 0x0A && start[1] >= 0 && start[1] <= 5 && start[2] == 1)
    return ImageKind::kPcx;
  return ImageKind::kUnknown;
}

// The host path of an existing regular file (a FIFO or a device may never end); 0 or the error.
int32_t FindFile(const std::string& fileName, std::filesystem::path* host, std::string* details) {
  win::ResolvedPath path = win::ResolveWinPath(fileName);
  if (path.error != 0) return -path.error;
  if (!path.exists) return ecFileNotFound;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path.host, ec)) {
    *details = "not a regular file";
    return ecBadGraphicsFormat;
  }
  *host = path.host;
  return 0;
}

// Up to `most` bytes from the start of the file, all of them when `most` is 0 (ecImageTooLarge
// for a file larger than kMaxReadBytes); 0 or the file error.
int32_t ReadBytes(const std::string& fileName, uint32_t most, std::string* bytes, std::string* details) {
  rtl::File file;
  if (int error = rtl::Open(file, fileName, rtl::FileMode::kRead)) return -error;
  uint32_t size = 0;
  int error = rtl::Size(file, &size);
  if (error == 0 && most == 0 && size > kMaxReadBytes) {
    *details = "the file is larger than " + std::to_string(kMaxReadBytes >> 20) + " MB";
    return ecImageTooLarge;
  }
  bytes->resize(most != 0 ? std::min(most, size) : size);
  uint32_t done = 0;
  if (error == 0) error = rtl::Read(file, bytes->data(), static_cast<uint32_t>(bytes->size()), &done);
  bytes->resize(done);
  rtl::Close(file);
  return -error;
}

}  // namespace

std::unique_ptr<PageSource> OpenImageFile(const std::string& fileName, int32_t* code, std::string* details) {
  details->clear();
  std::filesystem::path host;
  std::string bytes;
  if ((*code = FindFile(fileName, &host, details)) != 0) return nullptr;
  if ((*code = ReadBytes(fileName, 8, &bytes, details)) != 0) return nullptr;
  ImageKind kind = KindOf(bytes);
  if (kind == ImageKind::kTiff) return OpenTiffFile(host, code, details);
  if (kind == ImageKind::kUnknown) {
    *code = ecBadGraphicsFormat;
    return nullptr;
  }
  if ((*code = ReadBytes(fileName, 0, &bytes, details)) != 0) return nullptr;
  switch (kind) {
    case ImageKind::kBmp:
      return OpenBmpBytes(std::move(bytes), code, details);
    case ImageKind::kPcx:
      return OpenPcxBytes(std::move(bytes), code, details);
    default:
      return OpenDcxBytes(std::move(bytes), code, details);
  }
}

std::string ImageMediaType(const std::string& start) {
  switch (KindOf(start)) {
    case ImageKind::kTiff:
      return "image/tiff";
    case ImageKind::kBmp:
      return "image/bmp";
    case ImageKind::kPcx:
      return "image/x-pcx";
    case ImageKind::kDcx:
      return "image/x-dcx";
    case ImageKind::kUnknown:
      break;
  }
  return "";
}

}  // namespace converter
