/*
 * Checks the path and platform rules with tables of inputs and expected results. The path tests
 * call pure string functions, while the platform test builds a TempMachine for one Windows name
 * per row, so that the version query answers for that system.
 */
#include "installer/install_rules.h"

#include <gtest/gtest.h>

#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/temp_machine.h"

namespace {

TEST(AddTrailingBackslash, BothForms) {
  struct Row {
    const char* path;
    const char* text_form;
    const char* buffer_form;
  };
  // The last two rows show where the forms part: the string form puts the backslash before a
  // closing quote, while the buffer form sees only a last character that is no backslash and
  // appends after the quote.
  const Row rows[] = {
      {"", "", ""},
      {"C:", "C:", "C:"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\Fax", "C:\\Fax\\", "C:\\Fax\\"},
      {"\"C:\\Fax\"", "\"C:\\Fax\\\"", "\"C:\\Fax\"\\"},
      {"\"C:\\Fax\\\"", "\"C:\\Fax\\\"", "\"C:\\Fax\\\"\\"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AddTrailingBackslash(std::string(row.path)), row.text_form) << row.path;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", row.path);
    AddTrailingBackslash(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, row.buffer_form) << row.path;
  }
  // Seven characters and the terminator fill the 8 bytes, so there is no room left to append.
  char full[8] = "C:\\ABCD";
  AddTrailingBackslash(full, sizeof full);
  EXPECT_STREQ(full, "C:\\ABCD");
}

TEST(FileBaseName, CutsFolderAndEverythingFromTheFirstDot) {
  const std::pair<const char*, const char*> rows[] = {
      {"OVXGEN.DRV", "OVXGEN"}, {"C:\\KELVOFAX\\OVXGEN.DRV", "OVXGEN"},
      {"C:a.b.c", "a"},         {"C:\\DIR.X\\NAME", "NAME"},
      {"NAME", "NAME"},         {"C:\\FAX\\", ""},
  };
  for (const auto& [path, base] : rows) EXPECT_EQ(FileBaseName(path), base) << path;
}

TEST(IsWindowsNTAndIsWindowsMe, FollowTheVersionInformation) {
  struct Row {
    const char* windows;
    bool nt, me;
  };
  for (const Row& row : {Row{"98", false, false}, Row{"me", false, true}, Row{"nt351", true, false},
                         Row{"nt4", true, false}, Row{"xp", true, false}}) {
    test_support::TempMachine machine(row.windows);
    EXPECT_EQ(IsWindowsNT(), row.nt) << row.windows;
    EXPECT_EQ(IsWindowsMe(), row.me) << row.windows;
  }
}

}  // namespace
