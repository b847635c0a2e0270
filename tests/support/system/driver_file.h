// The fax driver's module file as the build writes it, and variants of it for the installer's
// tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The texts of the driver file's string table, in number order.
std::vector<std::pair<uint16_t, std::string>> DriverFileTexts();

// The driver file with some of its texts changed; an empty text drops that text.
std::string DriverFileWith(const std::vector<std::pair<uint16_t, std::string>>& changes);

}  // namespace test_support
