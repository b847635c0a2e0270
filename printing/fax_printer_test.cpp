#include "printing/fax_printer.h"

#include <gtest/gtest.h>

#include "printing/fax_document.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/place_fax_driver.h"

namespace printing {

namespace {

using test_support::TempMachine;

TEST(FaxPrinter, BeforeItIsInstalledItIsTheDriverAsItLies) {
  for (const char* windows : {"98", "xp"}) {
    SCOPED_TRACE(windows);
    TempMachine machine(windows);
    test_support::PlaceFaxDriver(machine);
    FaxPrinter printer = FindFaxPrinter();
    EXPECT_EQ(printer.driver, std::string(windows) == "xp" ? "OVXPDENT" : "OVXGEN");
    std::vector<FaxPaper> papers = PapersOf(printer);
    std::vector<std::string> names;
    for (const FaxPaper& paper : papers) names.push_back(paper.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Letter", "Letter Small", "Ledger", "Legal", "Statement", "A4",
                                               "A4 Small"}));
    // Lower case on purpose, and it must find "A4", not "A4 Small": whole names are compared.
    std::optional<FaxPaper> a4 = FindPaper(papers, "a4");
    ASSERT_TRUE(a4);
    EXPECT_EQ(a4->number, 9);
    EXPECT_EQ(papers.front().width, 2159);  // Letter, in tenths of a millimetre
    EXPECT_EQ(papers.front().height, 2794);
  }
}

TEST(FaxDocument, OpensOnlyForAPaperOfThePrinterOnAMachineThatHasIt) {
  TempMachine machine("98");
  std::string error;
  EXPECT_FALSE(FaxDocument::Open({}, &error));
  EXPECT_EQ(error,
            "the fax printer is not installed (no OVXGEN.DRV in C:\\WINDOWS\\SYSTEM); install it with: "
            "kelvofax --machine " +
                machine.Dir().string() + " install --source CABINET (the Windows setup cabinet it asks for)");
  // From here the same call gets past the driver check, so the next error is about the paper.
  test_support::PlaceFaxDriver(machine);
  EXPECT_FALSE(FaxDocument::Open({"Tabloid"}, &error));
  EXPECT_EQ(error,
            "unknown paper \"Tabloid\" (Letter, Letter Small, Ledger, Legal, Statement, A4, A4 Small)");
  std::unique_ptr<FaxDocument> document = FaxDocument::Open({"Legal", false, true}, &error);
  ASSERT_TRUE(document) << error;
  PageGeometry page = document->Geometry();
  EXPECT_EQ(page.width, 1734);
  // Standard resolution has 98 lines an inch instead of 196, so the page has half the lines, 1372,
  // at an unchanged width.
  EXPECT_EQ(page.height, 2744 / 2);
  EXPECT_EQ(page.yDpi, 98);
}

}  // namespace

}  // namespace printing
