/*
 * Checks the device tables through their lookups: known keys must lead to the expected entries and
 * unknown keys to nullptr. The expected values are written out again here, so a change to a table
 * has to be repeated in the cases.
 */
#include "driver/device_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceDescription, FindsPaperByNumberAndByName) {
  struct Case {
    const char* name;
    uint16_t number;
    PaperExtent extent;
  };
  const Case cases[] = {
      {"letter", 1, {1734, 2156}},    {"Letter Small", 2, {1734, 2156}},
      {"LEDGER", 4, {3468, 2156}},    {"Legal", 5, {1734, 2744}},
      {"statement", 6, {1122, 1666}}, {"a4", 9, {1687, 2291}},
      {"A4 small", 10, {1687, 2291}}, {"user-defined", kUserDefinedPaper, {0, 0}},
  };
  for (const Case& c : cases) {
    const PaperSize* by_name = FindPaperByName(c.name);
    ASSERT_NE(by_name, nullptr) << c.name;
    // Compares pointers, not contents: both lookups must end at the very same table entry.
    EXPECT_EQ(by_name, FindPaper(c.number)) << c.name;
    EXPECT_EQ(by_name->extent, c.extent) << c.name;
  }
  EXPECT_EQ(FindPaper(3), nullptr);
  EXPECT_EQ(FindPaperByName("A5"), nullptr);
  EXPECT_EQ(FindPaperByName("A4 "), nullptr);
  EXPECT_TRUE(FindPaper(10)->centred);
  EXPECT_FALSE(FindPaper(9)->centred);
  EXPECT_EQ(kUserPaperMinimum, kUserPaperMaximum);
  // User-defined paper is exactly one fax line wide, so its width must follow kFaxLineWidth.
  EXPECT_EQ(kUserPaperMaximum.width, kFaxLineWidth);
}

TEST(DeviceDescription, FindsResolutionByVerticalDots) {
  const DeviceResolution* high = FindResolution(196);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(std::string(high->name), "High");
  EXPECT_EQ(std::string(FindDriverText(high->nameText)), "High");
  EXPECT_EQ(high->unitsPerDotY, 1);
  const DeviceResolution* standard = FindResolution(98);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(std::string(FindDriverText(standard->nameText)), "Standard");
  EXPECT_EQ(standard->dpiX, 204);
  EXPECT_EQ(standard->unitsPerDotY, 2);
  EXPECT_EQ(FindResolution(200), nullptr);
  // 15003 lies in a gap between the used numbers 15001 and 15004.
  EXPECT_EQ(FindDriverText(15003), nullptr);
}

}  // namespace
