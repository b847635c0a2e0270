// A PDF of fax pages written as it is made: each page's objects go out to the file as soon as
// the page is coded, and only their places are kept, for the cross-reference table at the end,
// so that memory stays the same whatever the number of pages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/page_code.h"

class PdfWriter {
 public:
  // Creates `file`; `shownName` is the name errors give. Error() tells when it failed.
  PdfWriter(const std::filesystem::path& file, std::string shownName);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Adds a page of the fax page's own size, all of it the page's Group 4 `code` as an image.
  // False when the file cannot be written.
  bool AddPage(const PageCode& code);
  // Ends the file (its page tree, cross-reference table and trailer) and closes it; false when
  // any write or the closing failed.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  void StartObject(uint32_t number);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void Put(const void* bytes, size_t size);
  bool Failed();

  std::FILE* file_;
  std::string shown_name_;
  std::vector<uint64_t> offsets_;  // of every object, object 1 first
  uint64_t written_ = 0;
  uint32_t pages_ = 0;
  std::string error_;
};
