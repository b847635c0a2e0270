// A fax opened in the viewer. Its file is copied when it is opened, so that a new fax arriving
// under the same name never mixes into the pages shown; pages are decoded one at a time as they
// are shown, so the first page of a long fax shows at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "unpacker/page_rows.h"

class FaxDocument {
 public:
  struct Page {
    PageRows rows;      // what decoded, also of a damaged page
    std::string error;  // why the page is not whole; empty when it is
  };

  // Opens the fax at `winPath`. A file that cannot be read or is no fax gives a document
  // without pages whose Error tells why.
  explicit FaxDocument(const std::string& winPath);
  ~FaxDocument();
  FaxDocument(const FaxDocument&) = delete;
  FaxDocument& operator=(const FaxDocument&) = delete;

  const std::filesystem::path& HostPath() const { return host_path_; }
  uint32_t PageCount() const { return page_count_; }
  const std::string& Error() const { return error_; }
  // Page `page` (from 1 to PageCount).
  const Page& PageAt(uint32_t page);
  // The copy the pages are read from, as a Windows path, for the exports.
  const std::string& CopyWinPath() const { return copy_; }

 private:
  std::filesystem::path host_path_;
  std::filesystem::path copy_dir_;
  std::string copy_;
  uint32_t page_count_ = 0;
  std::string error_;
  uint32_t page_number_ = 0;  // of `page_`, 0 before the first
  Page page_;
};
