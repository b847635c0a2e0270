/*
 * Reads the driver's texts from its description and rebuilds the module's bytes with a changed
 * string table, leaving the rest of the contents as generated.
 */
#include "tests/support/system/driver_file.h"

#include <algorithm>

#include "driver/device_description.h"
#include "driver/ovxgen_module.h"

namespace test_support {

std::vector<std::pair<uint16_t, std::string>> DriverFileTexts() {
  std::vector<std::pair<uint16_t, std::string>> texts;
  for (const DriverText& text : DriverTexts()) texts.emplace_back(text.number, text.text);
  return texts;
}

std::string DriverFileWith(const std::vector<std::pair<uint16_t, std::string>>& changes) {
  NeModuleContents contents = OvxgenModuleContents();
  for (const auto& [id, text] : changes) {
    // Erasing first makes a change replace the old text, and the last of several changes to one id
    // wins.
    std::erase_if(contents.strings, [&](const NeString& s) { return s.id == id; });
    if (!text.empty()) contents.strings.push_back({id, text});
  }
  // Changed texts were appended at the end, so id order has to be restored before writing.
  std::sort(contents.strings.begin(), contents.strings.end(), [](auto& a, auto& b) { return a.id < b.id; });
  std::vector<uint8_t> bytes = WriteNeModule(contents);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace test_support
