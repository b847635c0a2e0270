// Every input a fuzzer found (tests/fuzz_inputs/TARGET) and every seed (fuzz/seeds/TARGET) run
// through its entry: none may crash, which the sanitizer build checks most closely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

// One fuzz target: the name of its folder under both input trees, and the entry its files go
// through.
struct Target {
  const char* name;
  void (*entry)(const uint8_t* data, size_t size);
};

// GoogleTest finds this by the argument's type and prints the name where it would otherwise dump
// the struct's bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {
    {"unpacker", FuzzUnpacker}, {"ne_strings", FuzzNeStrings},
    {"profile", FuzzProfile},   {"pipe_messages", FuzzPipeMessages},
    {"pbm", FuzzPbm},           {"tiff", FuzzTiff},
    {"bmp", FuzzBmp},           {"pcx", FuzzPcx},
    {"dcx", FuzzDcx},           {"export", FuzzExport},
    {"picture", FuzzPicture},   {"raster", FuzzRaster},
};

class FuzzInputsTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputsTest, EveryFoundInputAndSeedRunsThrough) {
  int inputs = 0;
  for (const fs::path& dir : {fs::path(KF_SOURCE_DIR) / "tests" / "fuzz_inputs" / GetParam().name,
                              fs::path(KF_SOURCE_DIR) / "fuzz" / "seeds" / GetParam().name}) {
    // A target may have just one of the two folders.
    if (!fs::is_directory(dir)) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(dir)) {
      // Adds the input's path to a failure reported while it runs.
      SCOPED_TRACE(file.path().string());
      std::ifstream in(file.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  // With both folders missing or empty the test fails, so a wrong path does not pass as a run
  // without inputs.
  EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzInputsTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
