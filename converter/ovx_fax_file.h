// An OVX fax file written by the fax printer's own writer and line coder, so that a converted
// fax is laid out and coded exactly as a printed one. It is written under a temporary name
// beside its place and put there by Finish: a conversion that fails leaves no file, and a fax it
// would replace stays until the new one is complete.
#pragma once

#include <cstdint>
#include <string>

#include "converter/page_fitting.h"
#include "converter/page_renderer.h"

struct TOvxOutput;

namespace converter {

// Every call returns 0 or a negative pack code.
class OvxFaxFile : public LineSink {
 public:
  OvxFaxFile();
  // Removes the temporary file unless Finish put it in place.
  ~OvxFaxFile() override;
  OvxFaxFile(const OvxFaxFile&) = delete;
  OvxFaxFile& operator=(const OvxFaxFile&) = delete;

  // Starts the file that will be `fileName` (a Windows path of the machine, or a host path).
  int32_t Create(const std::string& fileName, Resolution resolution);
  // Starts a page of lines `lineWidth` (1728 or 2048) pixels wide; ecFaxTooManyPages after
  // 65535 pages.
  int32_t StartPage(int lineWidth);
  // Codes and writes the next line of the page: lineWidth / 8 bytes, 1 = black.
  int32_t PutLine(const uint8_t* bits) override;
  int32_t EndPage();
  // Completes the file and puts it in its place.
  int32_t Finish();
  int Pages() const { return pages_; }
  // The error that ended the writing of the file (a full disk ...), or 0.
  int32_t WriteError() const { return write_error_; }

 private:
  int32_t Written(int32_t code) {
    if (code != 0) write_error_ = code;
    return code;
  }

  TOvxOutput* output_;
  int32_t write_error_ = 0;
  std::string target_;
  int pages_ = 0;
};

}  // namespace converter
