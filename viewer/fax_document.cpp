/*
 * Copies a fax into a folder of its own and decodes its pages from that copy. The constructor
 * resolves the path, copies the file and reads the page count, and a step that fails leaves its
 * reason in error_. PageAt decodes on demand and keeps one page, and the destructor removes the
 * folder.
 */
#include "viewer/fax_document.h"

#include <cstdlib>

#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "platform/win/files/win_path.h"

namespace fs = std::filesystem;

namespace {

// A private folder for the copy; empty when none can be made.
fs::path MakeCopyDir() {
  // mkdtemp writes the folder's name over the X characters in place, so the pattern must be a
  // modifiable string.
  std::string pattern = (fs::temp_directory_path() / "kelvofax-view-XXXXXX").string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

}  // namespace

FaxDocument::FaxDocument(const std::string& winPath) {
  win::ResolvedPath resolved = win::ResolveWinPath(winPath);
  host_path_ = resolved.host;
  if (resolved.error != 0 || !resolved.exists) {
    error_ = ErrorText(resolved.error != 0 ? -resolved.error : ecFileNotFound);
    return;
  }
  copy_dir_ = MakeCopyDir();
  std::error_code ec;
  fs::copy_file(host_path_, copy_dir_ / "fax.ovx", ec);
  if (copy_dir_.empty() || ec) {
    error_ = copy_dir_.empty() ? "no room for a copy of the fax" : ec.message();
    return;
  }
  // A host path is a Windows path of drive Z:.
  copy_ = (copy_dir_ / "fax.ovx").string();
  if (int32_t result = ReadPageCount(copy_.c_str(), &page_count_); result < 0) {
    error_ = ErrorText(result);
  } else if (page_count_ == 0) {
    error_ = "the fax holds no pages";
  }
}

FaxDocument::~FaxDocument() {
  std::error_code ec;
  if (!copy_dir_.empty()) fs::remove_all(copy_dir_, ec);
}

// Asking for the same page again returns the stored result, even a failed one. Another page
// overwrites page_, so a reference from an earlier call then shows the new page.
const FaxDocument::Page& FaxDocument::PageAt(uint32_t page) {
  if (page != page_number_) {
    page_number_ = page;
    int32_t result = UnpackPageToRows(copy_.c_str(), static_cast<int32_t>(page), &page_.rows);
    page_.error = result < 0 ? ErrorText(result) : page_.rows.height == 0 ? "no fax line decodes" : "";
  }
  return page_;
}
