#include "bench/text_faxes.h"

#include <algorithm>

#include "bench/whole_process.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/text_pages.h"

namespace bench {

namespace {

std::string OvxName(int count) { return "C:\\FAX" + std::to_string(count) + ".OVX"; }

}  // namespace

void TextFaxes::Make(int count) {
  if (pages_.empty()) pages_ = test_support::CourierTextPages(dir_, kTextPages);
  if (pages_.empty()) Check(1, "Ghostscript rendering the text pages");
  PageCoder coder(Resolution::kFine, Orientation::kPortrait);
  Check(coder.Start(OvxName(count)), "coding the fax");
  for (int i = 0; i < count; ++i) coder.Page(MonoPageOf(pages_[i % kTextPages]));
  Check(coder.Finish(), "coding the fax");
  std::string page_tiffs;
  for (int i = 0; i < std::min(count, kTextPages); ++i) {
    const std::string pbm = Pbm(i).string();
    if (!std::filesystem::exists(pbm + ".tif")) {
      WritePbmFile(pbm, pages_[i]);
      Check(test_support::RunCommand("pamtotiff -g3 " + pbm + " > " + pbm + ".tif"), "pamtotiff");
    }
    page_tiffs += " " + pbm + ".tif";
  }
  std::string repeated;
  for (int i = 0; i < count / kTextPages; ++i) repeated += " " + G3(kTextPages).string();
  Check(test_support::RunCommand("tiffcp" + (count > kTextPages ? repeated : page_tiffs) + " " +
                                 G3(count).string()),
        "tiffcp");
}

std::filesystem::path TextFaxes::Ovx(int count) const { return machine_.Host(OvxName(count)); }

std::filesystem::path TextFaxes::G3(int count) const {
  return dir_ / ("g3_" + std::to_string(count) + ".tif");
}

std::filesystem::path TextFaxes::Pbm(int page) const { return dir_ / ("p" + std::to_string(page) + ".pbm"); }

std::vector<std::string> TextFaxes::Kelvofax(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{test_support::ProgramPath("kelvofax"), "--machine", dir_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::filesystem::path TextFaxes::NewFolder() {
  std::filesystem::path folder = dir_ / "runs" / std::to_string(runs_++);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace bench
