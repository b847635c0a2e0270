#include "ipp/fax_media.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "printing/fax_printer.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/place_fax_driver.h"

namespace {

// The media are the driver's papers in its order but Ledger, which no fax line carries across,
// each under a PWG name of its size (CUPS reads the size from the name).
TEST(FaxMediaTest, AreThePapersOfTheDriverThatAFaxLineCarries) {
  test_support::TempMachine machine("98");
  test_support::PlaceFaxDriver(machine);
  std::vector<FaxPaper> papers = PapersOf(FindFaxPrinter());
  std::erase_if(papers, [](const FaxPaper& paper) { return paper.name == "Ledger"; });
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
  EXPECT_EQ(PaperOfMedia("na_ledger_11x17in"), "");
}

TEST(FaxMediaTest, TheDefaultMediumFollowsTheLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "na_letter_8.5x11in"}, {"fr_CA.UTF-8", "na_letter_8.5x11in"},
      {"es_MX", "na_letter_8.5x11in"},       {"C", "na_letter_8.5x11in"},
      {"POSIX", "na_letter_8.5x11in"},       {"", "na_letter_8.5x11in"},
      {"de_DE.UTF-8", "iso_a4_210x297mm"},   {"en_GB.UTF-8", "iso_a4_210x297mm"},
      {"zh_CN.GB18030", "iso_a4_210x297mm"}, {"C.UTF-8", "na_letter_8.5x11in"},
      {"fr_FR@euro", "iso_a4_210x297mm"},
  };
  for (const auto& [locale, media] : cases) EXPECT_EQ(DefaultMediaOfLocale(locale), media) << locale;
}

}  // namespace
