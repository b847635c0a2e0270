#include "converter/ovx_fax_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "ovx/ovx_format.h"
#include "ovx/writer/ovx_writer.h"
#include "ovx/writer/t4_coder.h"
#include "pack/orv_error_codes.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/win_path.h"

namespace converter {

namespace {

// The temporary name beside the file, as the run time names its temporary files.
std::string TemporaryName(const std::string& target) { return target + ".$$$"; }

}  // namespace

OvxFaxFile::OvxFaxFile() : output_(NewOvxOutput()) {}

OvxFaxFile::~OvxFaxFile() { FreeOvxOutput(output_); }

int32_t OvxFaxFile::Create(const std::string& fileName, Resolution resolution) {
  if (!output_) return ecOutOfMemory;
  std::string temporary = TemporaryName(win::FullWinPath(fileName));
  if (temporary.size() >= sizeof output_->fileName) return ecBadArgument;
  target_ = fileName;
  std::strcpy(output_->fileName, temporary.c_str());
  output_->fine = resolution == Resolution::kFine ? 1 : 0;
  output_->pageNumber = 1;
  return CreateOutput(output_);
}

int32_t OvxFaxFile::StartPage(int lineWidth) {
  if (pages_ == kOvxPageLimit) return ecFaxTooManyPages;
  output_->lineWidth = static_cast<uint16_t>(lineWidth);
  return 0;
}

int32_t OvxFaxFile::PutLine(const uint8_t* bits) {
  CodeLine(output_, bits);
  return Written(WriteLine(output_, output_->codeBuffer, output_->bytePosition));
}

int32_t OvxFaxFile::EndPage() {
  if (int16_t error = ::EndPage(output_)) return Written(error);
  ++output_->pageNumber;
  ++pages_;
  return 0;
}

int32_t OvxFaxFile::Finish() {
  std::string temporary = output_->fileName;
  if (int16_t error = FinishOutput(output_)) return error;
  win::ResolvedPath from = win::ResolveWinPath(temporary);
  win::ResolvedPath to = win::ResolveWinPath(target_);
  if (to.error != 0) {
    rtl::Erase(temporary);
    return -to.error;
  }
  std::error_code failed;
  std::filesystem::rename(from.host, to.host, failed);
  if (failed) {
    rtl::Erase(temporary);
    return ecAccessDenied;
  }
  return 0;
}

}  // namespace converter
