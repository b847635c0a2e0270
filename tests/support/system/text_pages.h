// Pages of text as a printing application makes them: Courier rendered by Ghostscript.
#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/system/pbm_files.h"

namespace test_support {

// `count` Letter pages full of Courier text at fine fax resolution (1728 x 2156 pixels); none
// when Ghostscript cannot render them. Scratch files go into `dir`.
std::vector<PbmImage> CourierTextPages(const std::filesystem::path& dir, int count);

}  // namespace test_support
