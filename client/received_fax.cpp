#include "client/received_fax.h"

#include <cstdint>

#include "client/command_modules.h"
#include "client/fax_folder.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/rtl_file.h"

namespace {

// A name in the fax folder that no file has yet: the server's name with .ovx, then -2, -3 ...
std::string FreeName(const std::string& server_name) {
  const std::string folder = FaxFolder();
  const std::string stem = std::filesystem::path(server_name).stem().string();
  std::string name = folder + stem + ".ovx";
  for (int n = 2; rtl::Exists(name); ++n) name = folder + stem + "-" + std::to_string(n) + ".ovx";
  return name;
}

uint32_t Number(const std::string& bytes, size_t at, size_t size, bool big_endian) {
  uint32_t value = 0;
  for (size_t i = 0; i < size && at + i < bytes.size(); ++i) {
    const uint32_t byte = static_cast<uint8_t>(bytes[at + i]);
    value |= big_endian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
  }
  return value;
}

}  // namespace

converter::Resolution ReceivedResolution(const std::string& tiff) {
  constexpr uint16_t kYResolution = 283, kResolutionUnit = 296, kCentimetre = 3;
  const bool big_endian = tiff.rfind("MM", 0) == 0;
  const uint32_t directory = Number(tiff, 4, 4, big_endian);
  const uint32_t entries = Number(tiff, directory, 2, big_endian);
  double lines = 0;
  bool per_centimetre = false;
  for (uint32_t entry = 0; entry < entries && directory + 2 + 12 * (entry + 1) <= tiff.size(); ++entry) {
    const size_t at = directory + 2 + 12 * entry;
    const uint32_t tag = Number(tiff, at, 2, big_endian);
    if (tag == kResolutionUnit) per_centimetre = Number(tiff, at + 8, 2, big_endian) == kCentimetre;
    if (tag != kYResolution) continue;
    const uint32_t value = Number(tiff, at + 8, 4, big_endian);
    const uint32_t denominator = Number(tiff, value + 4, 4, big_endian);
    if (denominator) lines = static_cast<double>(Number(tiff, value, 4, big_endian)) / denominator;
  }
  if (per_centimetre) lines *= 2.54;
  return lines == 0 || lines >= 150 ? converter::Resolution::kFine : converter::Resolution::kStandard;
}

std::string ConvertReceivedFax(const std::filesystem::path& tiff, converter::Resolution resolution,
                               const std::string& server_name, std::string* written) {
  converter::ConvertRequest request;
  request.inputs = {tiff.string()};
  request.ovxFile = FreeName(server_name);
  request.resolution = resolution;
  std::vector<converter::InputFailure> failures;
  if (ConvertModule(request, &failures) < 0)
    return failures.empty() ? "cannot convert it into a fax" : win::AnsiToUtf8(failures.front().reason);
  *written = request.ovxFile;
  return "";
}
