#include "unpacker/component/fax_unpacker.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "ovx/ovx_format.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/stream_errors.h"
#include "platform/win/windows/win_messages.h"
#include "tests/support/platform/raised.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "unpacker/unpack_engine.h"

namespace {

namespace fs = std::filesystem;
using test_support::OvxFileBytes;
using test_support::OvxTestPage;
using test_support::Raised;
using test_support::RaisedBy;
using test_support::Raises;
using test_support::RaisesNothing;
using test_support::ReadFileBytes;
using test_support::RecordPageOf;

PbmImage TextPage(int width, int height, unsigned seed) {
  return test_support::TextLikeImage(width, height, seed);
}

class FaxUnpackerTest : public ::testing::Test {
 protected:
  // Writes an OVX file onto the machine and names it as the component's input.
  void Input(const std::vector<OvxTestPage>& pages, const std::string& name = "C:\\FAX.OVX") {
    test_support::WriteFileBytes(machine_.Host(name), OvxFileBytes(pages));
    unpacker_.SetInFileName(name);
  }
  PbmImage Read(const std::string& win_name) { return test_support::ReadWithPillow(machine_.Host(win_name)); }

  // Every file of the machine with its content.
  std::map<fs::path, std::string> Files() {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(machine_.Dir())) {
      if (entry.is_regular_file()) files[entry.path()] = ReadFileBytes(entry.path());
    }
    return files;
  }

  test_support::TempMachine machine_;
  TOrvFaxUnpacker unpacker_{nullptr};
};

TEST_F(FaxUnpackerTest, ANewComponentHasTheDefaults) {
  EXPECT_TRUE(unpacker_.Options() == TUnpackerOptionsSet{uoYield});
  EXPECT_FALSE(unpacker_.WhitespaceCompression());
  EXPECT_EQ(unpacker_.WhitespaceFrom(), 0u);
  EXPECT_EQ(unpacker_.WhitespaceTo(), 0u);
  EXPECT_FALSE(unpacker_.Scaling());
  EXPECT_EQ(unpacker_.HorizMult(), 1u);
  EXPECT_EQ(unpacker_.HorizDiv(), 1u);
  EXPECT_EQ(unpacker_.VertMult(), 1u);
  EXPECT_EQ(unpacker_.VertDiv(), 1u);
  EXPECT_EQ(unpacker_.AutoScaleMode(), asDoubleHeight);
  EXPECT_EQ(unpacker_.InFileName(), "");
  EXPECT_EQ(unpacker_.OutFileName(), "");
  EXPECT_FALSE(unpacker_.OnOutputLine());
  EXPECT_FALSE(unpacker_.OnStatus());
  EXPECT_EQ(unpacker_.Version(), "v4.05");
}

TEST_F(FaxUnpackerTest, AScaleFactorOfZeroIsIgnored) {
  struct Factor {
    const char* name;
    void (TOrvFaxUnpacker::*set)(uint32_t);
    uint32_t (TOrvFaxUnpacker::*get)() const;
  } factors[] = {
      {"HorizMult", &TOrvFaxUnpacker::SetHorizMult, &TOrvFaxUnpacker::HorizMult},
      {"HorizDiv", &TOrvFaxUnpacker::SetHorizDiv, &TOrvFaxUnpacker::HorizDiv},
      {"VertMult", &TOrvFaxUnpacker::SetVertMult, &TOrvFaxUnpacker::VertMult},
      {"VertDiv", &TOrvFaxUnpacker::SetVertDiv, &TOrvFaxUnpacker::VertDiv},
  };
  for (const Factor& factor : factors) {
    (unpacker_.*factor.set)(3);
    (unpacker_.*factor.set)(0);
    EXPECT_EQ((unpacker_.*factor.get)(), 3u) << factor.name;
  }
}

TEST_F(FaxUnpackerTest, ANewInFileNameMakesOutFileNameItsNameWithoutExtension) {
  struct Step {
    std::string in;
    std::string out;  // assigned after InFileName when not empty
    std::string expected_in;
    std::string expected_out;
  } steps[] = {
      {"C:\\FAXES\\A.OVX", "", "C:\\FAXES\\A.OVX", "C:\\FAXES\\A"},
      {"C:\\FAXES\\A.OVX", "D:\\PAGES\\P", "C:\\FAXES\\A.OVX", "D:\\PAGES\\P"},
      {"c:\\faxes\\a.ovx", "", "C:\\FAXES\\A.OVX", "D:\\PAGES\\P"},  // the same name: nothing changes
      {"C:\\V1.2\\FAX", "", "C:\\V1.2\\FAX", "C:\\V1.2\\FAX"},       // a dot in a folder's name
      {"FAX.2024.OVX", "", "FAX.2024.OVX", "FAX.2024"},
      {"", "", "", ""},
  };
  for (const Step& step : steps) {
    unpacker_.SetInFileName(step.in);
    if (!step.out.empty()) unpacker_.SetOutFileName(step.out);
    EXPECT_EQ(unpacker_.InFileName(), step.expected_in) << step.in;
    EXPECT_EQ(unpacker_.OutFileName(), step.expected_out) << step.in;
  }
}

TEST_F(FaxUnpackerTest, CountsThePagesAndTellsWhetherPageOneIsWide) {
  struct Case {
    std::vector<uint16_t> page_flags;
    int pages;
    bool wide;
  } cases[] = {
      {{pfFine, 0, pfFine}, 3, false},
      {{pfFine | pfWide2048, pfFine}, 2, true},
      {{pfFine, pfFine | pfWide2048}, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<OvxTestPage> pages;
    for (uint16_t flags : c.page_flags)
      pages.push_back(RecordPageOf(TextPage(flags & pfWide2048 ? 2048 : 1728, 4, 1), flags));
    Input(pages);
    EXPECT_EQ(unpacker_.NumPages(), c.pages);
    EXPECT_EQ(unpacker_.FirstPageIsWide(), c.wide);
  }
}

TEST_F(FaxUnpackerTest, ThePageBitmapHasTheFaxWidthOfPageOne) {
  PbmImage narrow = TextPage(1728, 30, 2);
  PbmImage wide = TextPage(2048, 20, 3);
  Input({RecordPageOf(wide, pfFine | pfWide2048), RecordPageOf(narrow, 0)});
  struct Case {
    int page;
    int height;
  } cases[] = {{1, 20}, {2, 60}};
  for (const Case& c : cases) {
    std::unique_ptr<TBitmap> bitmap = unpacker_.UnpackPageToBitmap(c.page);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(bitmap->Monochrome());
    EXPECT_EQ(bitmap->Width(), 2048) << c.page;
    EXPECT_EQ(bitmap->Height(), c.height) << c.page;
  }
}

// The main window's sequence: one file per page, named by the page number.
TEST_F(FaxUnpackerTest, WritesEveryPageAsItsOwnFile) {
  const std::vector<PbmImage> images = {TextPage(1728, 40, 4), TextPage(1728, 30, 5), TextPage(1728, 20, 6)};
  Input({RecordPageOf(images[0], pfFine), RecordPageOf(images[1], pfFine), RecordPageOf(images[2], pfFine)});
  unpacker_.SetOutFileName("C:\\PAGES");
  std::string base = unpacker_.OutFileName();
  for (int page = 1; page <= unpacker_.NumPages(); ++page) {
    unpacker_.SetOutFileName(base + std::to_string(page) + ".bmp");
    unpacker_.UnpackPageToBmp(page);
    unpacker_.SetOutFileName(base + std::to_string(page));
    unpacker_.UnpackPageToTiff(page);
  }
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const PbmImage& image = images[page - 1];
    EXPECT_TRUE(test_support::SamePixelsAs(Read("C:\\PAGES" + std::to_string(page) + ".bmp"), image));
    PbmImage tiff = Read("C:\\PAGES" + std::to_string(page) + ".TIF");
    EXPECT_TRUE(test_support::SamePixelsAs(test_support::WithWidth(tiff, 1728), image));
  }
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToBmp(4); }),
            Raises<EFaxBadFormat>("File is not an OVX file"));
}

// A new fax arriving under the name of the one being converted: the conversion stops rather
// than mix the pages of two faxes, and a conversion started anew takes the new fax.
TEST_F(FaxUnpackerTest, AConversionStopsWhenItsFileChangesUnderIt) {
  const OvxTestPage a = RecordPageOf(TextPage(1728, 40, 1), pfFine),
                    b = RecordPageOf(TextPage(1728, 40, 2), pfFine);
  const std::string two = OvxFileBytes({a, a}), other = OvxFileBytes({b, b, b});
  std::string redated = two;
  redated[6] ^= 1;  // the date field of the header
  struct Case {
    const char* name;
    std::function<void()> change;
    bool stops;
    int pages;  // what a new conversion finds
  };
  const fs::path fax = machine_.Host("C:\\FAX.OVX");
  const Case cases[] = {
      {"nothing changed", [] {}, false, 2},
      {"another fax renamed over it",
       [&] {
         test_support::WriteFileBytes(machine_.Host("C:\\NEW.OVX"), other);
         fs::rename(machine_.Host("C:\\NEW.OVX"), fax);
       },
       true, 3},
      {"another fax written into it", [&] { std::ofstream(fax, std::ios::binary | std::ios::in) << other; },
       true, 3},
      {"the same header, longer", [&] { std::ofstream(fax, std::ios::binary | std::ios::app) << "more"; },
       true, 2},
      {"a header rewritten in place", [&] { std::ofstream(fax, std::ios::binary | std::ios::in) << redated; },
       true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::WriteFileBytes(fax, two);
    unpacker_.SetInFileName("C:\\FAX.OVX");
    ASSERT_EQ(unpacker_.NumPages(), 2);
    unpacker_.SetOutFileName("C:\\P1.TIF");
    unpacker_.UnpackPageToTiff(1);
    c.change();
    const Raised changed = Raises<EFaxFileChanged>("OVX file changed during the conversion");
    for (const std::function<void()>& page : std::vector<std::function<void()>>{
             [&] { unpacker_.UnpackPageToTiff(2); }, [&] { unpacker_.UnpackPageToBmp(2); }}) {
      fs::remove(machine_.Host("C:\\P2.OUT"));
      unpacker_.SetOutFileName("C:\\P2.OUT");
      EXPECT_EQ(RaisedBy(page), c.stops ? changed : RaisesNothing());
      EXPECT_EQ(fs::exists(machine_.Host("C:\\P2.OUT")), !c.stops);
    }
    EXPECT_EQ(unpacker_.NumPages(), c.pages);
    EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToTiff(2); }), RaisesNothing());
  }
}

// A disk that fills while a BMP page is written leaves no page file cut short.
TEST_F(FaxUnpackerTest, ABmpPageCutByAFullDiskIsRemoved) {
  Input({RecordPageOf(TextPage(1728, 100, 3), pfFine)});
  unpacker_.SetOutFileName("C:\\P1.BMP");
  pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{5000, 5000};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool refused =
        RaisedBy([&] { unpacker_.UnpackPageToBmp(1); }) == Raises<EWriteError>("Stream write error");
    _exit(refused && !fs::exists(machine_.Host("C:\\P1.BMP")) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FaxUnpackerTest, ATiffWithoutOutputNameGoesBesideTheInputAndReplacesAnOldOne) {
  fs::create_directory(machine_.Host("C:\\FAXES"));
  std::ofstream(machine_.Host("C:\\FAXES\\IN.TIF")) << std::string(100000, 'x');
  Input({RecordPageOf(TextPage(1728, 10, 7), pfFine)}, "C:\\FAXES\\IN.OVX");
  for (std::string out : {"C:\\FAXES\\IN", ""}) {
    unpacker_.SetOutFileName(out);
    unpacker_.UnpackPageToTiff(1);
    EXPECT_LT(fs::file_size(machine_.Host("C:\\FAXES\\IN.TIF")), 100000u) << out;
    EXPECT_EQ(Read("C:\\FAXES\\IN.TIF").height, 10) << out;
  }
}

TEST_F(FaxUnpackerTest, TheSettingsReachTheEngine) {
  // Black at the right edge on the first and last ten lines, blank lines between.
  PbmImage image = test_support::BlankImage(1728, 100);
  for (int y = 0; y < 100; ++y) image.SetBlack(1727, y, y < 10 || y >= 90);
  struct Case {
    const char* name;
    uint16_t resolution;
    std::function<void(TOrvFaxUnpacker&)> set;
    int width;
    int height;
  } cases[] = {
      {"fine", pfFine, [](TOrvFaxUnpacker&) {}, 1728, 100},
      {"standard", 0, [](TOrvFaxUnpacker&) {}, 1728, 200},
      {"standard, no automatic scaling", 0, [](TOrvFaxUnpacker& u) { u.SetAutoScaleMode(asNone); }, 1728,
       100},
      {"standard, half width", 0, [](TOrvFaxUnpacker& u) { u.SetAutoScaleMode(asHalfWidth); }, 864, 100},
      {"fine, half width", pfFine, [](TOrvFaxUnpacker& u) { u.SetAutoScaleMode(asHalfWidth); }, 1728, 100},
      {"scaled 3/2 down", pfFine,
       [](TOrvFaxUnpacker& u) {
         u.SetScaling(true);
         u.SetVertMult(3);
         u.SetVertDiv(2);
       },
       1728, 150},
      {"scaled 1/2 across", pfFine,
       [](TOrvFaxUnpacker& u) {
         u.SetScaling(true);
         u.SetHorizDiv(2);
       },
       864, 100},
      {"factors without scaling", pfFine, [](TOrvFaxUnpacker& u) { u.SetHorizDiv(2); }, 1728, 100},
      {"whitespace 4 to 1", pfFine,
       [](TOrvFaxUnpacker& u) {
         u.SetWhitespaceCompression(true);
         u.SetWhitespaceFrom(4);
         u.SetWhitespaceTo(1);
       },
       1728, 21},
      {"whitespace range without compression", pfFine,
       [](TOrvFaxUnpacker& u) {
         u.SetWhitespaceFrom(4);
         u.SetWhitespaceTo(1);
       },
       1728, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOrvFaxUnpacker unpacker(nullptr);
    c.set(unpacker);
    test_support::WriteFileBytes(machine_.Host("C:\\FAX.OVX"),
                                 OvxFileBytes({RecordPageOf(image, c.resolution)}));
    unpacker.SetInFileName("C:\\FAX.OVX");
    unpacker.UnpackPageToTiff(1);
    PbmImage tiff = Read("C:\\FAX.TIF");
    EXPECT_EQ(tiff.width, c.width);
    EXPECT_EQ(tiff.height, c.height);
  }
}

TEST_F(FaxUnpackerTest, BadInputRaisesItsExceptionAndTouchesNothing) {
  const std::string fax =
      OvxFileBytes({RecordPageOf(TextPage(1728, 50, 8), pfFine), RecordPageOf(TextPage(1728, 0, 9), pfFine)});
  test_support::WriteFileBytes(machine_.Host("C:\\FAX.OVX"), fax);
  test_support::WriteFileBytes(machine_.Host("C:\\CUT.OVX"), fax.substr(0, 64 + 16 + 300));
  test_support::WriteFileBytes(machine_.Host("C:\\CUTHEAD.OVX"), fax.substr(0, 40));
  std::ofstream(machine_.Host("C:\\LETTER.TXT"))
      << "Dear reader,\n\nthis letter is plain text, not a fax, and longer than a fax header.\n";
  std::ofstream(machine_.Host("C:\\OUT")) << "a file where a folder should be";
  fs::create_directory(machine_.Host("C:\\DIR.TIF"));
  const std::string long_name = "C:\\" + std::string(252, 'A') + ".OVX";

  enum Operation { kNumPages, kBmp, kTiff };
  struct Case {
    const char* name;
    std::string in;
    Operation operation;
    int page;
    std::string out;
    Raised raised;
  } cases[] = {
      {"missing file", "C:\\NONE.OVX", kNumPages, 0, "", Raises<EInOutError>("File not found")},
      {"missing file", "C:\\NONE.OVX", kTiff, 1, "C:\\P1.TIF", Raises<EInOutError>("File not found")},
      {"missing folder", "C:\\NONE\\FAX.OVX", kBmp, 1, "C:\\P1.BMP", Raises<EInOutError>("Path not found")},
      {"no input named", "", kNumPages, 0, "", Raises<EInOutError>("File not found")},
      {"not a fax", "C:\\LETTER.TXT", kNumPages, 0, "", Raises<EFaxBadFormat>("File is not an OVX file")},
      {"not a fax", "C:\\LETTER.TXT", kBmp, 1, "C:\\P1.BMP",
       Raises<EFaxBadFormat>("File is not an OVX file")},
      {"header cut short", "C:\\CUTHEAD.OVX", kNumPages, 0, "",
       Raises<EInOutError>("Attempt to read beyond end of file")},
      {"page cut short", "C:\\CUT.OVX", kBmp, 1, "C:\\P1.BMP",
       Raises<EInOutError>("Attempt to read beyond end of file")},
      {"page cut short", "C:\\CUT.OVX", kTiff, 1, "C:\\P1.TIF",
       Raises<EInOutError>("Attempt to read beyond end of file")},
      {"page beyond the last", "C:\\FAX.OVX", kBmp, 3, "C:\\P3.BMP",
       Raises<EFaxBadFormat>("File is not an OVX file")},
      {"page beyond the last", "C:\\FAX.OVX", kTiff, 3, "C:\\P3.TIF",
       Raises<EFaxBadFormat>("File is not an OVX file")},
      {"negative page", "C:\\FAX.OVX", kTiff, -1, "C:\\P.TIF",
       Raises<EFaxBadFormat>("File is not an OVX file")},
      {"page 0", "C:\\FAX.OVX", kBmp, 0, "C:\\P0.BMP",
       Raises<EInvalidPageNumber>("Invalid page number specified for fax")},
      {"empty page", "C:\\FAX.OVX", kBmp, 2, "C:\\P2.BMP",
       Raises<ECantMakeBitmap>("CreateBitmapIndirect API failure")},
      {"empty page", "C:\\FAX.OVX", kTiff, 2, "C:\\P2.TIF",
       Raises<ECantMakeBitmap>("CreateBitmapIndirect API failure")},
      {"output folder is a file", "C:\\FAX.OVX", kBmp, 1, "C:\\OUT\\P1.BMP",
       Raises<EFCreateError>("Cannot create file C:\\OUT\\P1.BMP")},
      {"output folder is a file", "C:\\FAX.OVX", kTiff, 1, "C:\\OUT\\P1.TIF",
       Raises<EInOutError>("Path not found")},
      {"output folder missing", "C:\\FAX.OVX", kBmp, 1, "C:\\NOWHERE\\P1.BMP",
       Raises<EFCreateError>("Cannot create file C:\\NOWHERE\\P1.BMP")},
      {"output name is a folder", "C:\\FAX.OVX", kTiff, 1, "C:\\DIR.TIF",
       Raises<EInOutError>("File access denied")},
      {"name over 255 characters", long_name, kNumPages, 0, "",
       Raises<EBadArgument>("Bad argument passed to function")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", page " << c.page);
    auto before = Files();
    unpacker_.SetInFileName(c.in);
    unpacker_.SetOutFileName(c.out);
    EXPECT_EQ(RaisedBy([&] {
                switch (c.operation) {
                  case kNumPages:
                    unpacker_.NumPages();
                    break;
                  case kBmp:
                    unpacker_.UnpackPageToBmp(c.page);
                    break;
                  case kTiff:
                    unpacker_.UnpackPageToTiff(c.page);
                    break;
                }
              }),
              c.raised);
    EXPECT_TRUE(Files() == before);
  }
}

TEST_F(FaxUnpackerTest, AWhitespaceRangeEndingAboveItsStartIsRefusedByEveryOperation) {
  Input({RecordPageOf(TextPage(1728, 10, 10), pfFine)});
  unpacker_.SetOutFileName("C:\\P1.BMP");
  unpacker_.SetWhitespaceCompression(true);
  unpacker_.SetWhitespaceFrom(2);
  unpacker_.SetWhitespaceTo(5);
  const Raised bad_argument = Raises<EBadArgument>("Bad argument passed to function");
  EXPECT_EQ(RaisedBy([&] { unpacker_.NumPages(); }), bad_argument);
  EXPECT_EQ(RaisedBy([&] { unpacker_.FirstPageIsWide(); }), bad_argument);
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToBmp(1); }), bad_argument);
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToTiff(1); }), bad_argument);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\P1.BMP")));
  unpacker_.SetWhitespaceCompression(false);
  EXPECT_EQ(unpacker_.NumPages(), 1);
}

TEST_F(FaxUnpackerTest, WhileTheComponentIsLoadedFailuresAreIgnored) {
  unpacker_.SetInFileName("C:\\NONE.OVX");
  unpacker_.SetOutFileName("C:\\P1.BMP");
  unpacker_.Loading();
  EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(unpacker_.NumPages(), 0); }), RaisesNothing());
  EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(unpacker_.FirstPageIsWide()); }), RaisesNothing());
  EXPECT_EQ(RaisedBy([&] { EXPECT_FALSE(unpacker_.UnpackPageToBitmap(1)); }), RaisesNothing());
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToBmp(1); }), RaisesNothing());
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToTiff(1); }), RaisesNothing());
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\P1.BMP")));
  unpacker_.Loaded();
  EXPECT_EQ(RaisedBy([&] { unpacker_.NumPages(); }), Raises<EInOutError>("File not found"));
}

TEST_F(FaxUnpackerTest, ReportsProgressOncePerLineRecordAndAtThePageEnd) {
  Input({RecordPageOf(TextPage(1728, 10, 11), pfFine), RecordPageOf(TextPage(1728, 20, 12), pfFine)});
  unpacker_.SetOutFileName("C:\\P2.BMP");
  struct Report {
    TComponent* sender;
    std::string file;
    int page, unpacked, to_unpack;
  };
  std::vector<Report> reports;
  unpacker_.SetOnStatus(
      [&](TComponent* sender, const std::string& file, int page, int unpacked, int to_unpack) {
        reports.push_back({sender, file, page, unpacked, to_unpack});
      });
  unpacker_.UnpackPageToBmp(2);
  const OvxTestPage page = RecordPageOf(TextPage(1728, 20, 12), pfFine);
  const int length = static_cast<int>(page.data.size());
  ASSERT_GT(reports.size(), 1u);
  int previous = 0;
  for (const Report& report : reports) {
    EXPECT_EQ(report.sender, &unpacker_);
    EXPECT_EQ(report.file, "C:\\FAX.OVX");
    EXPECT_EQ(report.page, 2);
    EXPECT_EQ(report.to_unpack, length);
    EXPECT_GE(report.unpacked, previous);
    previous = report.unpacked;
  }
  EXPECT_EQ(reports.back().unpacked, length);
  // One for every row's record (the page ends inside the end-of-page record), then the end.
  EXPECT_EQ(reports.size(), 20u + 1);
}

// A component that takes its reports in DoStatus itself, with no OnStatus handler.
class TCountingUnpacker : public TOrvFaxUnpacker {
 public:
  using TOrvFaxUnpacker::TOrvFaxUnpacker;
  int reports = 0;

 protected:
  void DoStatus(const std::string&, int, int, int) override { ++reports; }
};

TEST_F(FaxUnpackerTest, ADerivedDoStatusGetsTheReportsWithoutAHandler) {
  Input({RecordPageOf(TextPage(1728, 10, 11), pfFine)});
  TCountingUnpacker counting(nullptr);
  counting.SetInFileName("C:\\FAX.OVX");
  counting.SetOutFileName("C:\\P1.BMP");
  counting.UnpackPageToBmp(1);
  int handled = 0;
  unpacker_.SetOutFileName("C:\\P1.BMP");
  unpacker_.SetOnStatus([&](TComponent*, const std::string&, int, int, int) { ++handled; });
  unpacker_.UnpackPageToBmp(1);
  EXPECT_GT(handled, 1);
  EXPECT_EQ(counting.reports, handled);
}

TEST_F(FaxUnpackerTest, AbortFromAStatusHandlerEndsOnlyThePageBeingDecoded) {
  PbmImage image = TextPage(1728, 400, 13);
  image.SetBlack(0, 399, true);
  Input({RecordPageOf(image, pfFine)});
  unpacker_.SetOutFileName("C:\\P1.BMP");
  unpacker_.SetOnStatus([&](TComponent*, const std::string&, int, int unpacked, int) {
    if (unpacked > 2000) unpacker_.SetOptions(TUnpackerOptionsSet{uoYield, uoAbort});
  });
  unpacker_.UnpackPageToBmp(1);
  PbmImage aborted = Read("C:\\P1.BMP");
  EXPECT_GT(aborted.height, 0);
  EXPECT_LT(aborted.height, 400);
  EXPECT_TRUE(test_support::SamePixelsAs(aborted, [&] {
    PbmImage top = image;
    top.height = aborted.height;
    top.bits.resize(static_cast<size_t>(top.RowBytes()) * top.height);
    return top;
  }()));

  unpacker_.SetOnStatus(nullptr);
  EXPECT_TRUE(unpacker_.Options().Contains(uoAbort));
  unpacker_.UnpackPageToBmp(1);
  EXPECT_TRUE(test_support::SamePixelsAs(Read("C:\\P1.BMP"), image));
}

TEST_F(FaxUnpackerTest, AStatusHandlersExceptionLeavesTheOperationAndNoTiff) {
  Input({RecordPageOf(TextPage(1728, 30, 14), pfFine)});
  unpacker_.SetOutFileName("C:\\P1.TIF");
  unpacker_.SetOnStatus([](TComponent*, const std::string&, int, int unpacked, int) {
    if (unpacked > 100) throw EUnpackAbort(ecUnpackAbort);
  });
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToTiff(1); }),
            Raises<EUnpackAbort>("User aborted fax unpack"));
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\P1.TIF")));
  unpacker_.SetOnStatus(nullptr);
  unpacker_.UnpackPageToTiff(1);
  EXPECT_EQ(Read("C:\\P1.TIF").height, 30);
}

// A handler that runs inside a page may not start another operation: that would free the state
// the engine works with. It may assign the names: the page goes on with the ones it started with.
TEST_F(FaxUnpackerTest, AnOperationStartedInsideAPageIsRefused) {
  PbmImage image = TextPage(1728, 30, 15);
  Input({RecordPageOf(image, pfFine)});
  unpacker_.SetOutFileName("C:\\P1.TIF");
  std::vector<Raised> nested;
  std::vector<std::string> names;
  unpacker_.SetOnStatus([&](TComponent*, const std::string& file, int, int, int) {
    names.push_back(file);
    if (!nested.empty()) return;
    nested.push_back(RaisedBy([&] { unpacker_.NumPages(); }));
    unpacker_.SetInFileName("C:\\ANOTHER FAX WITH A NAME TOO LONG TO FIT WHERE THE OLD ONE WAS.OVX");
  });
  unpacker_.UnpackPageToTiff(1);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0], Raises<EORVException>("The fax unpacker is busy with a page"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "C:\\FAX.OVX"), static_cast<long>(names.size()));
  EXPECT_TRUE(test_support::SamePixelsAs(test_support::WithWidth(Read("C:\\P1.TIF"), 1728), image));
  unpacker_.SetOnStatus(nullptr);
  unpacker_.SetInFileName("C:\\FAX.OVX");
  EXPECT_EQ(unpacker_.NumPages(), 1);
}

TEST_F(FaxUnpackerTest, AQuitMessageStopsTheOperationAndStaysPosted) {
  Input({RecordPageOf(TextPage(1728, 30, 16), pfFine)});
  unpacker_.SetOutFileName("C:\\P1.BMP");
  PostQuitMessage(4);
  EXPECT_EQ(RaisedBy([&] { unpacker_.UnpackPageToBmp(1); }), Raises<EGotQuitMsg>("Got quit message"));
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\P1.BMP")));
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 4u);
}

// A descendant that decodes pages into its own lines, through the component's line dispatcher.
class LineUnpacker : public TOrvCustomFaxUnpacker {
 public:
  using TOrvCustomFaxUnpacker::SetInFileName;
  using TOrvCustomFaxUnpacker::SetOnOutputLine;
  using TOrvCustomFaxUnpacker::SetOutFileName;
  using TOrvCustomFaxUnpacker::TOrvCustomFaxUnpacker;

  int32_t DecodeLines(int page) {
    PrepareEngine();
    UnpackState* state = EngineState();
    state->pageNumber = page;
    int32_t result = state->lineCallback(state, lfStartOfPage, state->lineBuffer, page, 0);
    if (result == 0) result = DecodePage(state, InFileName().c_str(), page);
    if (result == 0) result = state->lineCallback(state, lfEndOfPage, state->lineBuffer, page, 0);
    return result;
  }
};

TEST_F(FaxUnpackerTest, TheLineDispatcherTurnsAHandlersExceptionIntoTheCodeThatStopsThePage) {
  test_support::WriteFileBytes(
      machine_.Host("C:\\FAX.OVX"),
      OvxFileBytes({RecordPageOf(TextPage(1728, 5, 17), pfFine), RecordPageOf(TextPage(1728, 8, 18), 0)}));
  LineUnpacker unpacker(nullptr);
  unpacker.SetInFileName("C:\\FAX.OVX");
  std::vector<std::string> calls;
  unpacker.SetOnOutputLine([&](TComponent* sender, bool starting, bool ending, uint8_t*, int len, int page) {
    EXPECT_EQ(sender, &unpacker);
    calls.push_back(starting ? "start " + std::to_string(page) : ending ? "end" : std::to_string(len));
  });
  EXPECT_EQ(unpacker.DecodeLines(2), 0);
  std::vector<std::string> expected = {"start 2"};
  expected.insert(expected.end(), 16, "216");  // a standard page's lines twice
  expected.push_back("end");
  EXPECT_EQ(calls, expected);

  struct Case {
    const char* name;
    std::function<void()> raise;
    int32_t code;
  } cases[] = {
      {"the pack's exception", [] { throw EUnpackAbort(ecUnpackAbort); }, ecUnpackAbort},
      {"an input/output error", [] { throw EInOutError("Disk is full", 101); }, ecDiskFull},
      {"out of memory", [] { throw EOutOfMemory(); }, ecOutOfMemory},
      {"another exception", [] { throw std::runtime_error("no"); }, -9999},
      {"the pack's exception without a code", [] { throw EORVException(std::string("text")); }, -9999},
      {"no exception class", [] { throw 42; }, -9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int lines = 0;
    unpacker.SetOnOutputLine([&](TComponent*, bool starting, bool, uint8_t*, int, int) {
      if (!starting && ++lines == 3) c.raise();
    });
    EXPECT_EQ(unpacker.DecodeLines(1), c.code);
    EXPECT_EQ(lines, 3);
  }

  // The page operations collect the lines themselves.
  calls.clear();
  unpacker.SetOnOutputLine([&](TComponent*, bool, bool, uint8_t*, int, int) { calls.push_back("line"); });
  unpacker.SetOutFileName("C:\\P1.TIF");
  unpacker.UnpackPageToTiff(1);
  unpacker.SetOutFileName("C:\\P1.BMP");
  unpacker.UnpackPageToBmp(1);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
