// The faxes the conversion and export benchmarks work on: Courier text pages coded by the driver
// into OVX files of a given page count, beside the same pages as one G3 TIFF for libtiff's tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"

namespace bench {

class TextFaxes {
 public:
  static constexpr int kTextPages = 100;  // pages of different text; longer faxes repeat them

  // Makes the fax of `count` pages, as OVX and as G3 TIFF; a failure ends the benchmark.
  void Make(int count);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Ovx(int count) const;
  std::filesystem::path G3(int count) const;
  // Page `page` (from 0) as the PBM image it was coded from.
  std::filesystem::path Pbm(int page) const;
  // kelvofax on the faxes' machine with `args`.
  std::vector<std::string> Kelvofax(const std::vector<std::string>& args) const;
  // A new empty folder for one run's output, as a first run meets it.
  std::filesystem::path NewFolder();

 private:
  test_support::TempMachine machine_;
  std::filesystem::path dir_ = machine_.Dir();
  std::vector<PbmImage> pages_;
  int runs_ = 0;
};

}  // namespace bench
