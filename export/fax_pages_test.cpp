#include "export/fax_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

std::string FaxOf(int pages, unsigned seed) {
  return OvxFileBytes(std::vector<OvxTestPage>(pages, RecordPageOf(TextLikeImage(1728, 60, seed), pfFine)));
}

// A new fax arriving while a fax is exported: the export stops where it meets it, whatever
// the new fax holds, and no page of the new fax reaches the export.
TEST(FaxPagesTest, AFaxReplacedDuringTheExportStopsItAsChanged) {
  TempMachine machine;
  const fs::path fax = machine.Host("D:\\Default.ovx");
  struct Case {
    const char* name;
    std::string replacement;
    bool inPlace;
  };
  const std::vector<Case> cases = {
      {"another fax of as many pages", FaxOf(3, 2), false},
      {"a shorter fax", FaxOf(1, 3), false},
      {"another fax written in place", FaxOf(3, 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(fax, FaxOf(3, 1));
    std::vector<uint32_t> pages;
    PageCode code(FaxCoding::Group4);
    const std::string error =
        ForEachFaxPage("D:\\Default.ovx", code, [&](const PageCode&, uint32_t page, uint32_t) {
          pages.push_back(page);
          if (page == 1) {
            // As the client saves a fax: whole under a temporary name, then renamed.
            const fs::path temporary = fax.string() + ".new";
            WriteFileBytes(c.inPlace ? fax : temporary, c.replacement);
            if (!c.inPlace) fs::rename(temporary, fax);
          }
          return std::string();
        });
    EXPECT_EQ(error, "page 2: OVX file changed during the conversion");
    EXPECT_EQ(pages, std::vector<uint32_t>{1});
  }
}

}  // namespace
