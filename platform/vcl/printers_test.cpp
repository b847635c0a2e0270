/*
 * Checks the printer list against a fixed pair of printers, under different Windows versions and
 * with or without a default printer. The printer object and its source are shared by the whole
 * process, so each test sets up its machine first and then calls Refresh.
 */
#include "platform/vcl/printers.h"

#include <gtest/gtest.h>

#include "platform/win/files/profile.h"
#include "tests/support/platform/temp_machine.h"

namespace {

using test_support::TempMachine;

class Printers : public testing::Test {
 protected:
  // The source gives ports whatever the Windows version, so the empty port in the nt4 case shows
  // that TPrinter itself leaves it out.
  Printers() {
    SetSpoolerPrinterSource([] {
      return std::vector<TSpoolerPrinter>{{"Print to Fax", "PRINTFAX:"}, {"OVX Fax Printer", "OVXMON:"}};
    });
  }
  // Puts the spooler back for tests that run later in this process.
  ~Printers() override { SetSpoolerPrinterSource(nullptr); }
};

TEST_F(Printers, TheListAndTheSelectedPrinterFollowThePlatform) {
  struct Case {
    const char* windows;
    const char* first_entry;
    const char* second_entry;
    const char* second_port;
  };
  const Case cases[] = {
      {"98", "Print to Fax on PRINTFAX:", "ovx fax printer on ovxmon:", "OVXMON:"},
      {"nt4", "Print to Fax", "ovx fax printer", ""},
  };
  for (const Case& c : cases) {
    TempMachine machine(c.windows);
    Printer()->Refresh();
    ASSERT_EQ(Printer()->Printers->Count(), 2);
    EXPECT_EQ((*Printer()->Printers)[0], c.first_entry);
    int index = Printer()->Printers->IndexOf(c.second_entry);  // without regard to case
    ASSERT_EQ(index, 1);
    Printer()->SetPrinterIndex(index);
    // The filler "x" shows that GetPrinter overwrites all three, the empty driver included.
    std::string device = "x", driver = "x", port = "x";
    Printer()->GetPrinter(device, driver, port);
    EXPECT_EQ(device, "OVX Fax Printer");
    EXPECT_EQ(driver, "");
    EXPECT_EQ(port, c.second_port);
  }
}

TEST_F(Printers, WithoutASelectionTheDefaultPrinterOfWindowsIsMeant) {
  TempMachine machine;
  Printer()->Refresh();
  EXPECT_EQ(Printer()->PrinterIndex(), -1);
  std::string device, driver, port;
  try {
    Printer()->GetPrinter(device, driver, port);
    ADD_FAILURE() << "no default printer, no error";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message, "There is no default printer currently selected");
  }
  // No Refresh follows: GetPrinter must read the new default by itself.
  WriteProfileStringA("windows", "device", "Print to Fax,,PRINTFAX:");
  Printer()->GetPrinter(device, driver, port);
  EXPECT_EQ(device, "Print to Fax");
  EXPECT_EQ(port, "PRINTFAX:");
  // The list has positions 0 and 1, so 2 is the first one outside.
  EXPECT_THROW(Printer()->SetPrinterIndex(2), EPrinter);
}

}  // namespace
