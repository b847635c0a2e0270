#include "converter/image_files.h"

#include <filesystem>

#include "converter/tiff_source.h"
#include "pack/orv_error_codes.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"

namespace converter {

namespace {

enum class ImageKind { kTiff, kUnknown };

ImageKind KindOf(const std::string& start) {
  if (start.rfind("II*", 0) == 0 || start.rfind("MM", 0) == 0) return ImageKind::kTiff;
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

// The first bytes of the file; 0 or the file error.
int32_t ReadStart(const std::string& fileName, std::string* start) {
  rtl::File file;
  if (int error = rtl::Open(file, fileName, rtl::FileMode::kRead)) return -error;
  char bytes[8];
  uint32_t done = 0;
  int error = rtl::Read(file, bytes, sizeof bytes, &done);
  rtl::Close(file);
  if (error) return -error;
  start->assign(bytes, done);
  return 0;
}

}  // namespace

std::unique_ptr<PageSource> OpenImageFile(const std::string& fileName, int32_t* code, std::string* details) {
  details->clear();
  std::filesystem::path host;
  std::string start;
  if ((*code = FindFile(fileName, &host, details)) != 0) return nullptr;
  if ((*code = ReadStart(fileName, &start)) != 0) return nullptr;
  switch (KindOf(start)) {
    case ImageKind::kTiff:
      return OpenTiffFile(host, code, details);
    case ImageKind::kUnknown:
      break;
  }
  *code = ecBadGraphicsFormat;
  return nullptr;
}

}  // namespace converter
