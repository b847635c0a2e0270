/*
 * Checks both sources of a text, the pack's table and the system's messages, and that the sign of
 * a code makes no difference to either.
 */
#include "pack/orv_error_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "pack/orv_error_codes.h"

namespace {

TEST(ErrorText, LooksCodesUpByAbsoluteValue) {
  const std::pair<int32_t, const char*> cases[] = {
      {ecOK, "OK"},
      {ecFaxBadFormat, "File is not an OVX file"},
      {8001, "File is not an OVX file"},
      {5, "File access denied"},  // a system error number that a pack code shares
      {2, "File not found"},
      {ecDiskRead, "Attempt to read beyond end of file"},
      {ecHardwareFailure, "General failure"},
      {ecGotQuitMsg, "Got quit message"},
      {ecInvalidPageNumber, "Invalid page number specified for fax"},
      {ecFaxGDIPrintError, "NextBand GDI error in fax print driver"},
      {ecUniAlreadyInstalled, "Unidrv support files already installed"},
      {ecCannotAddPrinterDriver, "AddPrinterDriver API failed"},
  };
  // The code is streamed out because all cases share this line and a failure would not tell which
  // one it was.
  for (const auto& [code, text] : cases) EXPECT_EQ(ErrorText(code), text) << code;
}

TEST(ErrorText, FallsBackToTheSystemsTextOnOneLine) {
  // The sign is dropped before the system is asked too, so -1795 gets the message of 1795. 7 falls
  // between the rows of -6 and -8 and must not get a neighbour's text.
  const std::pair<int32_t, const char*> cases[] = {
      // The closing line break becomes one blank.
      {1802, "The printer already exists. "},
      {-1795, "The specified printer driver is already installed. "},
      {87, "The parameter is incorrect. "},
      // Neither the table nor the system knows these.
      {-8054, ""},
      {7, ""},
      {INT32_MIN, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ErrorText(code), text) << code;
}

}  // namespace
