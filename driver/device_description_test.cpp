// The device description as applications see it: GDI asks the loaded driver, whose universal
// driver answers from the description's tables.
#include "driver/device_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

// The driver's answer to a capability question, `bytes` bytes for each item.
std::vector<char> Ask(WORD index, size_t bytes) {
  const int32_t count =
      DriverDeviceCapabilities(kDriverModuleName, "Print to Fax", "PRINTFAX:", index, nullptr, nullptr);
  EXPECT_GT(count, 0) << index;
  std::vector<char> answer(static_cast<size_t>(count > 0 ? count : 0) * bytes);
  EXPECT_EQ(
      DriverDeviceCapabilities(kDriverModuleName, "Print to Fax", "PRINTFAX:", index, answer.data(), nullptr),
      count);
  return answer;
}

int32_t Int32At(const std::vector<char>& bytes, size_t at) {
  int32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

TEST(DeviceDescription, GdiOffersThePapersWithTheirNamesAndSizes) {
  test_support::FaxMachine machine;
  const std::vector<char> numbers = Ask(DC_PAPERS, 2);
  const std::vector<char> names = Ask(DC_PAPERNAMES, 64);
  const std::vector<char> sizes = Ask(DC_PAPERSIZE, 8);
  size_t i = 0;
  for (const PaperSize& paper : PaperSizes()) {
    if (paper.number == kUserDefinedPaper) continue;  // the device mode sizes it
    SCOPED_TRACE(paper.name);
    ASSERT_LT(2 * i, numbers.size());
    uint16_t number;
    std::memcpy(&number, numbers.data() + 2 * i, sizeof number);
    EXPECT_EQ(number, paper.number);
    EXPECT_EQ(std::string(names.data() + 64 * i), paper.name);
    // Tenths of a millimetre.
    EXPECT_EQ(Int32At(sizes, 8 * i), paper.extent.width * 254 / kDeviceUnitsPerInchX);
    EXPECT_EQ(Int32At(sizes, 8 * i + 4), paper.extent.height * 254 / kDeviceUnitsPerInchY);
    ++i;
  }
  EXPECT_EQ(2 * i, numbers.size());
  // Letter, at 204 x 196 device units an inch, is 8.5 x 11 inches.
  EXPECT_EQ(Int32At(sizes, 0), 2159);
  EXPECT_EQ(Int32At(sizes, 4), 2794);
  EXPECT_EQ(kUserPaperMinimum, kUserPaperMaximum);
  EXPECT_EQ(kUserPaperMaximum.width, kFaxLineWidth);
}

TEST(DeviceDescription, GdiOffersTheResolutionsNamedInTheDriversTexts) {
  test_support::FaxMachine machine;
  const std::vector<char> dpis = Ask(DC_ENUMRESOLUTIONS, 8);
  ASSERT_EQ(dpis.size(), 8 * DeviceResolutions().size());
  std::vector<std::string> names;
  for (size_t i = 0; i < DeviceResolutions().size(); ++i) {
    const DeviceResolution& resolution = DeviceResolutions()[i];
    EXPECT_EQ(Int32At(dpis, 8 * i), resolution.dpiX);
    EXPECT_EQ(Int32At(dpis, 8 * i + 4), resolution.dpiY);
    EXPECT_EQ(resolution.dpiY * resolution.unitsPerDotY, kDeviceUnitsPerInchY) << resolution.name;
    names.push_back(FindDriverText(resolution.nameText));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"High", "Standard"}));
  EXPECT_EQ(FindDriverText(15003), nullptr);  // no server name: the installer's default
}

}  // namespace
