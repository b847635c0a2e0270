#include "tests/support/system/image_tools.h"

#include <fstream>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/pbm_files.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Grey 127 becomes black and 128 white; with dithering off, each pixel depends on its own value
// alone.
const char kPillowToPbm[] = R"(import sys
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
print(" ".join(str(part) for part in (image.format, image.info.get("compression", "")) if part != ""))
mono = image.convert("L").point(lambda v: 255 if v >= 128 else 0).convert("1", dither=Image.Dither.NONE)
mono.save(sys.argv[2], "PPM")
)";

}  // namespace

PbmImage ReadWithPillow(const fs::path& file, std::string* description) {
  fs::path dir = MakeTempDir("kf-pillow");
  // The temporary stream closes at the end of the statement, so the script is complete before
  // Python starts.
  std::ofstream(dir / "to_pbm.py") << kPillowToPbm;
  ProgramResult run = RunProgram(
      {"/usr/bin/python3", (dir / "to_pbm.py").string(), file.string(), (dir / "page.pbm").string()});
  EXPECT_EQ(run.status, 0) << "Pillow cannot read " << file << ": " << run.err;
  std::vector<PbmImage> images;
  std::string error;
  if (run.status == 0) {
    EXPECT_TRUE(ReadPbmFile((dir / "page.pbm").string(), &images, &error)) << error;
  }
  if (description) *description = run.out.substr(0, run.out.find('\n'));
  fs::remove_all(dir);
  return images.empty() ? PbmImage{} : images[0];
}

::testing::AssertionResult SamePixelsAs(const PbmImage& actual, const PbmImage& expected) {
  std::string where;
  if (SamePixels(actual, expected, &where)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differs at " << where;
}

}  // namespace test_support
