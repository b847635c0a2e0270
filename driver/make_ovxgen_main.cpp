// make_ovxgen FILE: writes the driver's module file OVXGEN.DRV to FILE.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "driver/ovxgen_module.h"

// Builds the whole module in memory before opening FILE, so contents that are refused leave an
// existing file untouched. Exit code 2 means wrong usage, 1 a failed build or write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ovxgen FILE\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = WriteNeModule(OvxgenModuleContents());
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "make_ovxgen: %s\n", error.what());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last bytes, so the stream is tested only afterwards.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_ovxgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
