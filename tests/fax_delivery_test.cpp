// A fax's whole road through a real fax server: kelvofax send hands it to HylaFAX, which dials
// through one software modem; HylaFAX's own receiver answers on the other, and kelvofax receive
// brings what it received back into the fax folder. About a minute for each fax sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/hylafax_server.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;
using namespace std::chrono_literals;

struct SentPage {
  PbmImage image;
  uint16_t flags;
};

// The rows the server's page header line takes at the top of each page it sends.
int HeaderRows(uint16_t flags) { return flags & pfFine ? 40 : 20; }

PbmImage RowsFrom(const PbmImage& image, int first) {
  PbmImage rows = image;
  const size_t row_bytes = (image.width + 7) / 8;
  rows.height = image.height - first;
  rows.bits.assign(image.bits.begin() + static_cast<std::ptrdiff_t>(first * row_bytes), image.bits.end());
  return rows;
}

std::vector<PbmImage> ReadTiffPages(const fs::path& tiff, const fs::path& dir) {
  std::vector<PbmImage> pages;
  std::string error;
  const fs::path pbm = dir / "received.pbm";
  EXPECT_EQ(RunCommand("tifftopnm '" + tiff.string() + "' > '" + pbm.string() + "' 2>/dev/null"), 0);
  EXPECT_TRUE(ReadPbmFile(pbm.string(), &pages, &error)) << error;
  return pages;
}

TEST(FaxDeliveryTest, FineAndStandardFaxesArriveRowForRowAndComeBackAsFaxes) {
  HylafaxServer server(HylafaxServer::Modems::TwoJoined);
  if (!server.NotStarted().empty()) GTEST_SKIP() << server.NotStarted();
  TempMachine machine;
  const fs::path dir = MakeTempDir("fax-delivery");
  const std::vector<std::vector<SentPage>> faxes = {
      {{TextLikeImage(1728, 700, 1), pfFine}, {TextLikeImage(1728, 500, 2), pfFine}},
      {{TextLikeImage(1728, 300, 3), 0}},
  };
  auto kelvofax = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {ProgramPath("kelvofax"), "--machine", machine.Dir().string()});
    args.insert(args.end(), {"--server", server.Address()});
    return RunProgram(args);
  };

  for (size_t fax = 0; fax < faxes.size(); ++fax) {
    SCOPED_TRACE("fax " + std::to_string(fax + 1));
    // The modems take a while to start (longer on a busy machine), and the answering one a while
    // after a call before it answers again (else: busy).
    ASSERT_TRUE(server.WaitForModems(180s)) << server.Log();
    std::vector<OvxTestPage> pages;
    for (const SentPage& page : faxes[fax]) pages.push_back(RecordPageOf(page.image, page.flags));
    const fs::path file = dir / ("fax" + std::to_string(fax + 1) + ".ovx");
    WriteFileBytes(file, OvxFileBytes(pages));
    ProgramResult sent = kelvofax({"send", file.string(), "--to", HylafaxServer::kAnsweringNumber, "--wait"});
    ASSERT_EQ(sent.status, 0) << sent.err << server.Log();
    EXPECT_EQ(sent.out, std::to_string(fax + 1) + "\n");
  }

  std::vector<fs::path> received = server.QueueFiles("recvq");
  std::sort(received.begin(), received.end());
  ASSERT_EQ(received.size(), faxes.size()) << server.Log();
  for (size_t fax = 0; fax < faxes.size(); ++fax) {
    SCOPED_TRACE("fax " + std::to_string(fax + 1));
    std::vector<PbmImage> pages = ReadTiffPages(received[fax], dir);
    ASSERT_EQ(pages.size(), faxes[fax].size());
    for (size_t page = 0; page < pages.size(); ++page) {
      const SentPage& sent = faxes[fax][page];
      EXPECT_TRUE(SamePixelsAs(RowsFrom(pages[page], HeaderRows(sent.flags)),
                               RowsFrom(sent.image, HeaderRows(sent.flags))))
          << "page " << page + 1;
    }
  }

  // Fetched into the fax folder, each received fax is an OVX of the pages received, header
  // line and all; fetched once.
  ProgramResult fetched = kelvofax({"receive"});
  ASSERT_EQ(fetched.status, 0) << fetched.err;
  EXPECT_EQ(fetched.out, machine.Host("D:\\fax000000001.ovx").string() + "\n" +
                             machine.Host("D:\\fax000000002.ovx").string() + "\n");
  for (size_t fax = 0; fax < faxes.size(); ++fax) {
    SCOPED_TRACE("received fax " + std::to_string(fax + 1));
    std::vector<PbmImage> pages = ReadTiffPages(received[fax], dir);
    OvxFile ovx = ParseOvx(ReadFileBytes(machine.Host("D:\\fax00000000" + std::to_string(fax + 1) + ".ovx")));
    ASSERT_TRUE(ovx.valid);
    ASSERT_EQ(ovx.pages.size(), pages.size());
    for (size_t page = 0; page < pages.size(); ++page) {
      EXPECT_EQ((ovx.pages[page].flags & pfFine) != 0, (faxes[fax][page].flags & pfFine) != 0);
      EXPECT_TRUE(SamePixelsAs(DecodeWithG3topbm(ovx.pages[page], dir), pages[page])) << "page " << page + 1;
    }
  }
  EXPECT_EQ(kelvofax({"receive"}).out, "");
  fs::remove_all(dir);
}

}  // namespace
