#include "ipp/fax_media.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "printing/fax_printer.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

// The media are the driver's papers, in its order, each under a PWG name of its size (CUPS reads
// the size from the name; the driver's Ledger lies on its long side).
TEST(FaxMediaTest, AreThePapersOfTheDriverUnderNamesOfTheirSizes) {
  test_support::TempMachine machine("98");
  test_support::PlaceFaxDriver(machine);
  const std::vector<FaxPaper> papers = PapersOf(FindFaxPrinter());
  const std::vector<FaxMedia>& media = FaxPrinterMedia();
  ASSERT_EQ(media.size(), papers.size());
  for (size_t i = 0; i < media.size(); ++i) {
    SCOPED_TRACE(media[i].pwgName);
    EXPECT_EQ(media[i].paper, papers[i].name);
    EXPECT_EQ(PaperOfMedia(media[i].pwgName), papers[i].name);
    const pwg_media_t* size = pwgMediaForPWG(media[i].pwgName);
    ASSERT_NE(size, nullptr);
    // Hundredths of a millimetre against tenths; the driver's sizes are its page's lines, within
    // a millimetre of the paper.
    EXPECT_NEAR(size->width, std::min(papers[i].width, papers[i].height) * 10, 100);
    EXPECT_NEAR(size->length, std::max(papers[i].width, papers[i].height) * 10, 100);
  }
  EXPECT_EQ(PaperOfMedia("na_executive_7.25x10.5in"), "");
}

}  // namespace
