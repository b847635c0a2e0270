/*
 * Parses the input as a module and, if that succeeds, looks up the entries of its exported names,
 * the texts of its numbered string tables and its version record, dropping the results.
 */
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "platform/win/modules/ne_module.h"

void FuzzNeStrings(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<win::NeModule> module = win::NeModule::Parse(std::vector<uint8_t>(data, data + size), &error);
  if (!module) return;
  for (const win::NeName& name : module->ExportedNames()) module->Entry(name.ordinal);
  // Every text the string tables could hold, as the installer asks for its own.
  for (const win::NeResource& resource : module->Resources()) {
    if (resource.type != kNeStringTable || !(resource.id & kNeNumberedId)) continue;
    const unsigned block = resource.id & ~kNeNumberedId;
    for (unsigned index = 0; index < kStringsPerBlock; ++index) {
      // Blocks count from 1: block 1 holds the ids from 0, block 2 those from kStringsPerBlock on.
      module->String(static_cast<WORD>((block - 1) * kStringsPerBlock + index));
    }
  }
  module->Version();
}
