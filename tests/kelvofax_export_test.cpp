// kelvofax export, run as a program, its files read back by tools nobody here wrote: Poppler
// and Ghostscript render the PDF, libtiff's tools and netpbm read the TIFF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/small_disk.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// A page of the test fax as it was printed: its image, its resolution and width.
struct FaxPage {
  PbmImage image;
  uint16_t flags;
};

// A fine page, a standard one and a fine wide one, with black to their right edge.
const std::vector<FaxPage>& ThreePages() {
  static const std::vector<FaxPage> pages = {{TextLikeImage(1728, 500, 1), pfFine},
                                             {RandomImage(1728, 240, 2), 0},
                                             {TextLikeImage(2048, 300, 3), pfFine | pfWide2048}};
  return pages;
}

std::string ThreePageFax() {
  std::vector<OvxTestPage> pages;
  for (const FaxPage& page : ThreePages()) pages.push_back(RecordPageOf(page.image, page.flags));
  return OvxFileBytes(pages);
}

// Every image of a PBM file (netpbm's and Poppler's output).
std::vector<PbmImage> ReadImages(const fs::path& file) {
  std::vector<PbmImage> images;
  std::string error;
  EXPECT_TRUE(ReadPbmFile(file.string(), &images, &error)) << file << ": " << error;
  return images;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class FaxExportTest : public ::testing::Test {
 protected:
  FaxExportTest() { WriteFileBytes(fax_, ThreePageFax()); }
  ~FaxExportTest() override { fs::remove_all(dir_); }

  ProgramResult Kelvofax(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath("kelvofax"), "--machine", machine_.Dir().string()});
    return RunProgram(args);
  }
  ProgramResult Tool(const std::string& command) const {
    return RunProgram({"/bin/sh", "-c", "cd '" + dir_.string() + "' && " + command});
  }
  // The unpacker's TIFF page, as the main window's conversion writes it, at the full width.
  PbmImage UnpackerPage(int page, int width) {
    if (!fs::exists(dir_ / "unpacked1.tif")) {
      ProgramResult converted = Kelvofax({"tif", fax_.string(), (dir_ / "unpacked.tif").string()});
      EXPECT_EQ(converted.status, 0) << converted.err;
    }
    return WithWidth(ReadWithPillow(dir_ / ("unpacked" + std::to_string(page) + ".tif")), width);
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-export");
  fs::path fax_ = dir_ / "fax.ovx";
};

TEST_F(FaxExportTest, PdfPagesRenderAsTheUnpackersPagesAtTheFaxResolution) {
  ProgramResult exported = Kelvofax({"export", fax_.string(), (dir_ / "fax.pdf").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out + exported.err, "");

  ASSERT_EQ(Tool("pdftoppm -mono -rx 204 -ry 196 fax.pdf poppler").status, 0);
  ASSERT_EQ(
      Tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r204x196 -sOutputFile=gs%d.pbm fax.pdf").status,
      0);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const PbmImage expected = UnpackerPage(page, ThreePages()[page - 1].image.width);
    std::vector<PbmImage> poppler = ReadImages(dir_ / ("poppler-" + std::to_string(page) + ".pbm"));
    std::vector<PbmImage> ghostscript = ReadImages(dir_ / ("gs" + std::to_string(page) + ".pbm"));
    ASSERT_EQ(poppler.size(), 1u);
    ASSERT_EQ(ghostscript.size(), 1u);
    EXPECT_TRUE(SamePixelsAs(poppler[0], expected));
    EXPECT_TRUE(SamePixelsAs(ghostscript[0], expected));
  }

  // Every page one CCITT image that keeps the fax's rows: the standard page's 240, at 98 lines an inch.
  ProgramResult images = Tool("pdfimages -list fax.pdf");
  ASSERT_EQ(images.status, 0) << images.err;
  EXPECT_EQ(CountOf(images.out, " ccitt "), 3) << images.out;
  EXPECT_NE(images.out.find(" 1728   240 "), std::string::npos) << images.out;
  EXPECT_NE(images.out.find("   204    98 "), std::string::npos) << images.out;

  // No bigger than 1.1 times what libtiff's tiff2pdf makes of the same pages as Group 4 TIFF.
  ASSERT_EQ(Kelvofax({"export", fax_.string(), (dir_ / "fax.tif").string()}).status, 0);
  ASSERT_EQ(Tool("tiff2pdf -o tiff2pdf.pdf fax.tif").status, 0);
  EXPECT_LE(fs::file_size(dir_ / "fax.pdf"), 1.1 * fs::file_size(dir_ / "tiff2pdf.pdf"));
}

struct TiffCase {
  const char* name;
  std::vector<std::string> options;
  const char* compression;
  const char* fill_order;
};

void PrintTo(const TiffCase& c, std::ostream* out) { *out << c.name; }

class TiffExportTest : public FaxExportTest, public ::testing::WithParamInterface<TiffCase> {};

TEST_P(TiffExportTest, OneDirectoryPerPageWithItsResolutionReadBackEqual) {
  std::vector<std::string> args = {"export", fax_.string(), (dir_ / "fax.tif").string()};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  ProgramResult exported = Kelvofax(args);
  ASSERT_EQ(exported.status, 0) << exported.err;

  ProgramResult info = Tool("tiffinfo fax.tif");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(CountOf(info.out, "TIFF Directory at offset"), 3) << info.out;
  EXPECT_EQ(CountOf(info.out, std::string("Compression Scheme: ") + GetParam().compression + "\n"), 3)
      << info.out;
  EXPECT_EQ(CountOf(info.out, std::string("FillOrder: ") + GetParam().fill_order + "\n"), 3) << info.out;
  EXPECT_EQ(CountOf(info.out, "Resolution: 204, 196 pixels/inch"), 2) << info.out;
  EXPECT_EQ(CountOf(info.out, "Resolution: 204, 98 pixels/inch"), 1) << info.out;
  for (const char* page : {"Page Number: 0-3", "Page Number: 1-3", "Page Number: 2-3"}) {
    EXPECT_EQ(CountOf(info.out, page), 1) << info.out;
  }

  // Read back as the fax was printed, the standard page with its own rows.
  ASSERT_EQ(Tool("tifftopnm fax.tif > direct.pbm 2>/dev/null").status, 0);
  ASSERT_EQ(Tool("tiffcp -c none fax.tif plain.tif && tifftopnm plain.tif > copied.pbm 2>/dev/null").status,
            0);
  for (const char* read : {"direct.pbm", "copied.pbm"}) {
    SCOPED_TRACE(read);
    std::vector<PbmImage> pages = ReadImages(dir_ / read);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t page = 0; page < pages.size(); ++page) {
      EXPECT_TRUE(SamePixelsAs(pages[page], ThreePages()[page].image)) << "page " << page + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodings, TiffExportTest,
                         ::testing::Values(TiffCase{"Group4", {}, "CCITT Group 4", "msb-to-lsb"},
                                           TiffCase{"Group3", {"--g3"}, "CCITT Group 3", "lsb-to-msb"}),
                         [](const ::testing::TestParamInfo<TiffCase>& info) {
                           return std::string(info.param.name);
                         });

// A fax that is cut or damaged, or is no fax: a one-line error, and the file that was there
// before stays as it was.
TEST_F(FaxExportTest, BadFaxesAreRefusedWithOneLineAndWriteNothing) {
  const std::string whole = ThreePageFax();
  std::string more_pages_than_held = whole;
  more_pages_than_held[32] = 5;  // the page count
  // Page 1's first line record runs past its page; page 1's length wraps the hop to page 2.
  const std::string damaged_record = std::string(whole).replace(80, 2, "\xFF\xFF");
  const std::string wrapping_length = std::string(whole).replace(64, 4, "\xF0\xFF\xFF\xFF");
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"cut in page 2",
       whole.substr(0, 64 + 16 + RecordPageOf(ThreePages()[0].image, pfFine).data.size() + 400),
       "page 2: Attempt to read beyond end of file"},
      {"more pages promised", more_pages_than_held, "page 4: Attempt to read beyond end of file"},
      {"a record past its page", damaged_record,
       "page 1: Fax page damaged: a line record runs past the end of the page"},
      {"a page length past the offsets", wrapping_length, "page 2: Attempt to read beyond end of file"},
      {"no fax", std::string(200, 'x'), "File is not an OVX file"},
      {"no pages", OvxFileBytes({}), "the fax holds no pages"},
      {"a page without lines",
       OvxFileBytes({RecordPageOf(ThreePages()[0].image, pfFine), RecordPageOf(PbmImage{}, pfFine)}),
       "page 2: no fax line decodes"},
      {"a page longer than a page file may be", OvxFileBytes({RecordPageOf(BlankImage(1728, 65536), pfFine)}),
       "page 1: Fax page too large: more than 65535 lines or 16 MB"},
  };
  for (const Case& bad : cases) {
    for (const char* out : {"old.pdf", "old.tif"}) {
      SCOPED_TRACE(std::string(bad.name) + " into " + out);
      WriteFileBytes(dir_ / "bad.ovx", bad.bytes);
      WriteFileBytes(dir_ / out, "the file of before");
      ProgramResult result = Kelvofax({"export", (dir_ / "bad.ovx").string(), (dir_ / out).string()});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "kelvofax: " + (dir_ / "bad.ovx").string() + ": " + bad.error + "\n");
      EXPECT_EQ(ReadFileBytes(dir_ / out), "the file of before");
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
            4)  // no temporary file left
      << "fax.ovx, bad.ovx, old.pdf and old.tif only";
}

// A disk that fills up under the export: a one-line error, and nothing of the file on the disk.
TEST_F(FaxExportTest, AFullDiskFailsTheExportAndLeavesNoFile) {
  const fs::path out = dir_ / "out";
  fs::create_directory(out);
  SmallDisk disk(out, 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  for (const char* name : {"fax.pdf", "fax.tif"}) {
    SCOPED_TRACE(name);
    ProgramResult result = Kelvofax({"export", fax_.string(), (out / name).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountOf(result.err, "\n"), 1) << result.err;
    if (std::string(name) == "fax.pdf") {
      EXPECT_EQ(result.err, "kelvofax: " + fax_.string() + ": cannot write " + (out / name).string() +
                                ": No space left on device\n");
    }
    EXPECT_TRUE(fs::is_empty(out));
  }
}

TEST_F(FaxExportTest, TheKindFollowsTheExtension) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;
  };
  const fs::path missing_folder = dir_ / "none" / "fax.pdf";
  const std::vector<Case> cases = {
      {{"export", fax_.string(), (dir_ / "FAX.TIFF").string()}, 0, ""},
      {{"export", fax_.string(), (dir_ / "fax.png").string()},
       1,
       "kelvofax: {dir}/fax.png is not named .pdf, .tif or .tiff\n"},
      {{"export", fax_.string(), (dir_ / "fax.pdf").string(), "--g3"},
       1,
       "kelvofax: --g3 is for TIFF files; a PDF's pages are Group 4\n"},
      {{"export", fax_.string(), missing_folder.string()},
       1,
       "kelvofax: cannot write {dir}/none/fax.pdf: Path not found\n"},
      {{"export", fax_.string()}, 2, nullptr},
      {{"bmp", fax_.string(), "x.bmp", "--g3"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramResult result = Kelvofax(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (!c.error) continue;
    std::string error = c.error;
    if (size_t at = error.find("{dir}"); at != std::string::npos) error.replace(at, 5, dir_.string());
    EXPECT_EQ(result.err, error);
  }
  EXPECT_TRUE(fs::exists(dir_ / "FAX.TIFF"));
}

}  // namespace
