// A fax opened in the viewer. The file is held open and its pages are read through that opening,
// so that a new fax arriving under the same name (a new file put in its place) never mixes into
// the pages shown; a file written over where it lies is told, not shown. Nothing is copied, and
// pages are decoded one at a time as they are shown, so the first page of a long fax shows at
// once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/win/files/rtl_file.h"
#include "unpacker/ovx_file_reader.h"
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
  FaxDocument(const FaxDocument&) = delete;
  FaxDocument& operator=(const FaxDocument&) = delete;

  const std::filesystem::path& HostPath() const { return host_path_; }
  uint32_t PageCount() const { return page_count_; }
  const std::string& Error() const { return error_; }
  // Page `page` (from 1 to PageCount).
  const Page& PageAt(uint32_t page);
  // The fax opened, as a Windows path that names this file within this process while the
  // document lives, for the exports.
  const std::string& OpenedWinPath() const { return opened_; }

 private:
  std::filesystem::path host_path_;
  rtl::File file_;
  std::string opened_;
  OvxFileMark mark_;  // the file, its size and header as they were opened
  uint32_t page_count_ = 0;
  std::string error_;
  uint32_t page_number_ = 0;  // of `page_`, 0 before the first
  Page page_;
};
