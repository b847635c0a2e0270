// `kelvofax convert IN... OUT.ovx`: the pages of image and text files into one fax.
#pragma once

#include <string>
#include <vector>

#include "cli/progress_line.h"

struct ConvertArguments {
  std::vector<std::string> files;  // the inputs, then the OVX file, as given on the command line
  bool standard = false;           // 98 lines an inch instead of 196
  std::string paper;               // empty: pages as long as their images
};

// Converts, showing the page being written on a terminal; on success prints the fax written.
// Every input that cannot be read is one line naming it and why, and no fax is written: 1.
int RunConvertCommand(const ConvertArguments& arguments, cli::Verbosity verbosity);
