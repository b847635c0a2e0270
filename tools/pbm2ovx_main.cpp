// pbm2ovx: codes the images of a PBM file, one page each, into an OVX fax file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ovx/t4_codes.h"
#include "platform/win/machine.h"
#include "tools/page_coder.h"

namespace {

// Status 2 means a wrong command line; failures while reading, opening the machine or coding give
// 1.
int Usage() {
  std::fprintf(stderr, "usage: pbm2ovx [--machine DIR] [--standard] [--landscape] IN.pbm OUT.ovx\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string machine;
  Resolution resolution = Resolution::kFine;
  Orientation orientation = Orientation::kPortrait;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // When --machine is the last argument it has no value, so it falls through to the "--" test
    // below and ends in the usage message.
    if (arg == "--machine" && i + 1 < argc) {
      machine = argv[++i];
    } else if (arg == "--standard") {
      resolution = Resolution::kStandard;
    } else if (arg == "--landscape") {
      orientation = Orientation::kLandscape;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage();

  std::string error;
  std::vector<PbmImage> images;
  // The whole input is read before the machine is opened or the output started, so an unreadable
  // PBM file leaves an existing OUT.ovx as it was.
  if (!ReadPbmFile(files[0], &images, &error)) {
    std::fprintf(stderr, "pbm2ovx: %s\n", error.c_str());
    return 1;
  }
  if (!win::OpenMachine(machine, &error)) {
    std::fprintf(stderr, "pbm2ovx: %s\n", error.c_str());
    return 1;
  }
  ReversedCodeTables();

  PageCoder coder(resolution, orientation);
  if (int16_t result = coder.Start(files[1])) {
    std::fprintf(stderr, "pbm2ovx: cannot create %s (error %d)\n", files[1].c_str(), -result);
    return 1;
  }
  for (const PbmImage& image : images) coder.Page(MonoPageOf(image));
  // The page loop checks nothing, so the job's status is picked up here, before Finish, which is
  // called even after a failed page. When both report an error the job's own is shown: status -5
  // and finished -6 print as error 5.
  int16_t status = coder.Job().status;
  int16_t finished = coder.Finish();
  if (status != 0 || finished != 0) {
    std::fprintf(stderr, "pbm2ovx: cannot write %s (error %d)\n", files[1].c_str(),
                 -(status != 0 ? status : finished));
    return 1;
  }
  std::printf("%s: %zu page%s\n", files[1].c_str(), images.size(), images.size() == 1 ? "" : "s");
  return 0;
}
