// A received fax or a scan sent to the printer application as a TIFF (or a BMP, PCX picture) is
// printed through the fax converter's readers: the same page `kelvofax convert --paper Letter`
// makes of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "converter/convert_engine.h"
#include "converter/fax_papers.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/client_listens.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/page_rows_image.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/printer_application.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(IppImageTest, ATiffOrPcxIsPrintedAsTheConverterMakesItsPage) {
  FaxMachine machine;
  PrinterApplication printer(machine.Dir());
  auto client = StartHeadlessClient(machine);
  const fs::path dir = machine.Dir();
  WritePbmFile((dir / "page.pbm").string(), TextLikeImage(1728, 500, 1));
  ASSERT_EQ(
      RunCommand(
          "cd " + dir.string() +
          " && pnmtotiff -g4 -xresolution=204 -yresolution=196 page.pbm > fax.tif && ppmtopcx page.pbm > "
          "page.pcx 2>/dev/null"),
      0);
  struct Case {
    const char* file;
    const char* format;  // empty: none, the printer tells it from the first bytes
  };
  for (const Case& c : {Case{"fax.tif", "image/tiff"}, Case{"fax.tif", ""}, Case{"page.pcx", ""}}) {
    SCOPED_TRACE(std::string(c.file) + " as \"" + c.format + "\"");
    const fs::path file = dir / c.file;
    const ProgramResult result =
        *c.format
            ? printer.Ipptool({"-f", file.string(), "-d", std::string("format=") + c.format},
                              KF_SOURCE_DIR "/tests/ipptool/print-job-format.test")
            : printer.Ipptool({"-f", file.string()}, KF_SOURCE_DIR "/tests/ipptool/print-job-no-format.test");
    const std::string job = IpptoolValue(result.out, "job-id");
    ASSERT_NE(job, "") << result.out;
    const JobState state = printer.WaitForJob(std::stoi(job));
    ASSERT_EQ(state.state, "completed") << state.message;

    converter::ConvertOptions letter;
    letter.paper = converter::kLetterPaper;
    machine.MakeCurrent();
    ASSERT_EQ(converter::ConvertToOvx({file.string()}, (dir / "converted.ovx").string(), letter), 0);
    PageRows printed, converted;
    ASSERT_EQ(UnpackPageToRows(machine.Host("C:\\DEFAULT.OVX").c_str(), 1, &printed), 0);
    ASSERT_EQ(UnpackPageToRows((dir / "converted.ovx").c_str(), 1, &converted), 0);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(printed), ImageOf(converted), &where)) << where;
  }
}

}  // namespace
