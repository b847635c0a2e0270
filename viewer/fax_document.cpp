#include "viewer/fax_document.h"

#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "platform/win/files/win_path.h"

namespace {

// The message of a failed read; a file written over is not the fax opened any more.
std::string ReadError(int32_t result) {
  return result == ecFaxFileChanged ? "the fax file was written over since it was opened" : ErrorText(result);
}

}  // namespace

FaxDocument::FaxDocument(const std::string& winPath) {
  win::ResolvedPath resolved = win::ResolveWinPath(winPath);
  host_path_ = resolved.host;
  if (resolved.error != 0 || !resolved.exists) {
    error_ = ErrorText(resolved.error != 0 ? -resolved.error : ecFileNotFound);
    return;
  }
  if (int error = rtl::Open(file_, winPath, rtl::FileMode::kRead); error != 0) {
    error_ = ErrorText(-error);
    return;
  }
  // The opening's own name reaches the file opened even once another one took its name (a host
  // path is a Windows path of drive Z:).
  opened_ = "/proc/self/fd/" + std::to_string(file_.fd);
  if (int32_t result = ReadPageCount(opened_.c_str(), &page_count_, &mark_); result < 0) {
    error_ = ReadError(result);
  } else if (page_count_ == 0) {
    error_ = "the fax holds no pages";
  }
}

const FaxDocument::Page& FaxDocument::PageAt(uint32_t page) {
  if (page != page_number_) {
    page_number_ = page;
    int32_t result = UnpackPageToRows(opened_.c_str(), static_cast<int32_t>(page), &page_.rows, &mark_);
    page_.error = result < 0 ? ReadError(result) : page_.rows.height == 0 ? "no fax line decodes" : "";
  }
  return page_;
}
