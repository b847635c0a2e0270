#include "export/run_codes.h"

#include <array>

#include "ovx/t4_codes.h"

namespace {

using RunTable = std::array<RunCode, kLongestCodedRun + 1>;

constexpr RunTable MakeRunTable(const T4Code* terminating, const T4Code* makeup) {
  RunTable table{};
  for (uint32_t run = 0; run <= kLongestCodedRun; ++run) {
    const T4Code end = terminating[run % 64];
    if (run < 64) {
      table[run] = {end.code, end.length};
      continue;
    }
    const T4Code start = makeup[run / 64 - 1];
    table[run] = {uint32_t{start.code} << end.length | end.code, uint32_t{start.length} + end.length};
  }
  return table;
}

constexpr RunTable kWhite =
    MakeRunTable(StandardCodeTables().whiteTerminating, StandardCodeTables().whiteMakeup);
constexpr RunTable kBlack =
    MakeRunTable(StandardCodeTables().blackTerminating, StandardCodeTables().blackMakeup);

}  // namespace

RunCode WhiteRunCode(uint32_t run) { return kWhite[run]; }
RunCode BlackRunCode(uint32_t run) { return kBlack[run]; }
