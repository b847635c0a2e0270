/*
 * Checks the module writer against the reader: contents are written to bytes, parsed by
 * win::NeModule and compared with what went in. A large mixed module exercises the splitting of
 * entry bundles and string blocks, a version-only module covers the case without exports, and a
 * table of spoiled contents covers the refusals. A mistake made alike by writer and reader would
 * not show up here.
 */
#include "platform/win/modules/ne_module_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>

#include "platform/win/modules/ne_module.h"

namespace {

// The reader's own reason becomes the failure text, so a rejected module tells what the parser
// objected to.
win::NeModule ReadBack(const std::vector<uint8_t>& bytes) {
  std::string error;
  std::optional<win::NeModule> module = win::NeModule::Parse(bytes, &error);
  EXPECT_TRUE(module) << error;
  return *module;
}

// The fixed part is compared as raw bytes, which covers its fields without naming them; a
// difference is reported without saying which field it is in.
void ExpectSameVersion(const win::VersionRecord& got, const win::VersionRecord& want) {
  EXPECT_EQ(std::memcmp(&got.fixed, &want.fixed, sizeof want.fixed), 0);
  EXPECT_EQ(got.stringTables, want.stringTables);
  EXPECT_EQ(got.translations, want.translations);
}

TEST(NeModuleWriter, WritesWhatTheReaderFinds) {
  NeModuleContents contents;
  contents.moduleName = "SAMPLE";
  contents.description = "A sample module";
  // Ordinal gaps of 1 and of more than 255, and a run longer than one bundle holds.
  contents.exports = {{"LAST", 600}, {"FIRST", 1}, {"THIRD", 3}};
  // 300 consecutive ordinals need two bundles, 255 and 45, and the jump from 309 to 600 leaves 290
  // unused ones, split into 255 and 35.
  for (WORD ordinal = 10; ordinal < 310; ++ordinal) {
    contents.exports.push_back({"E" + std::to_string(ordinal), ordinal});
  }
  contents.importedModules = {"KERNEL", "UNIDRV"};
  const std::string longest(255, 'x');
  // Ids 0 and 15 are the ends of one block and 16 opens the next; 65535 is the highest id a WORD
  // holds, and the text of 255 bytes is the longest that a length byte allows.
  contents.strings = {{0, "zero"}, {15, "fifteen"},  {16, "sixteen"},
                      {999, ""},   {15000, longest}, {65535, "last"}};
  contents.version =
      win::MakeVersionRecord({1, 2, 3, 4}, {5, 6, 7, 8}, {{"FileVersion", "1.2.3.4"}, {"Comments", ""}});
  contents.version->stringTables.push_back({"040704B0", {{"FileDescription", "Beispiel"}}});
  contents.version->translations.push_back({0x0407, 1200});

  const win::NeModule module = ReadBack(WriteNeModule(contents));
  EXPECT_EQ(module.ModuleName(), "SAMPLE");
  EXPECT_EQ(module.Description(), "A sample module");
  std::vector<win::NeName> names;
  for (const NeExport& e : contents.exports) names.push_back({e.name, e.ordinal});
  // The order has to match too: LAST with ordinal 600 was given first, and names keep the given
  // order although the entries are sorted.
  EXPECT_EQ(module.ExportedNames(), names);
  std::set<WORD> offsets;
  // Runs one past the highest ordinal, so an entry table that continues too far is noticed as
  // well.
  for (unsigned ordinal = 1; ordinal <= 601; ++ordinal) {
    const bool exported = ordinal == 1 || ordinal == 3 || (ordinal >= 10 && ordinal < 310) || ordinal == 600;
    std::optional<win::NeEntry> entry = module.Entry(static_cast<WORD>(ordinal));
    ASSERT_EQ(entry.has_value(), exported) << "ordinal " << ordinal;
    if (entry) {
      EXPECT_EQ(entry->segment, 1);
      offsets.insert(entry->offset);
    }
  }
  EXPECT_EQ(offsets.size(), contents.exports.size()) << "every export has its own stub";

  for (const NeString& string : contents.strings) {
    EXPECT_EQ(module.String(string.id),
              string.text.empty() ? std::nullopt : std::optional<std::string>(string.text))
        << string.id;
  }
  // Id 1 was not given but shares a block with 0 and 15, so its slot exists with an empty text and
  // must read as absent.
  EXPECT_EQ(module.String(1), std::nullopt);
  std::optional<win::VersionRecord> version = module.Version();
  ASSERT_TRUE(version);
  ExpectSameVersion(*version, *contents.version);
}

TEST(NeModuleWriter, VersionOnlyModuleCarriesNameAndVersion) {
  const win::VersionRecord record = win::MakeVersionRecord({4, 0, 0, 950}, {4, 0, 0, 950}, {});
  const win::NeModule module = ReadBack(WriteVersionOnlyModule("UNIDRV", record));
  EXPECT_EQ(module.ModuleName(), "UNIDRV");
  EXPECT_EQ(module.Description(), "");
  EXPECT_TRUE(module.ExportedNames().empty());
  EXPECT_FALSE(module.Entry(1));
  // The version record alone: no string blocks may appear when no strings were given.
  ASSERT_EQ(module.Resources().size(), 1u);
  std::optional<win::VersionRecord> version = module.Version();
  ASSERT_TRUE(version);
  ExpectSameVersion(*version, record);
  EXPECT_EQ(version->FileVersion(), (win::VersionNumber{4, 0, 0, 950}));
}

TEST(NeModuleWriter, RefusesContentsTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(NeModuleContents&);
  };
  const Case cases[] = {
      {"no module name", [](NeModuleContents& c) { c.moduleName.clear(); }},
      {"text over 255 bytes",
       [](NeModuleContents& c) {
         // One byte more than a length byte can state.
         c.strings.push_back({7, std::string(256, 'y')});
       }},
      {"string given twice",
       [](NeModuleContents& c) {
         c.strings.push_back({1, "again"});
       }},
      {"ordinal 0",
       [](NeModuleContents& c) {
         c.exports.push_back({"ZERO", 0});
       }},
      {"ordinal twice",
       [](NeModuleContents& c) {
         // Clashes with TWO, the export that the valid contents already have.
         c.exports.push_back({"AGAIN", 2});
       }},
      {"export without a name",
       [](NeModuleContents& c) {
         // Ordinal 4 is free and valid, which leaves the missing name as the reason to refuse.
         c.exports.push_back({"", 4});
       }},
      {"version text beyond 64 KB",
       [](NeModuleContents& c) {
         // With its NUL the value has 70001 bytes, more than the 16-bit value length can hold.
         c.version->stringTables[0].strings.push_back({"Big", std::string(70000, 'z')});
       }},
  };
  // Fresh contents are shown to be accepted before each change, so the exception that follows
  // comes from that one change.
  for (const Case& c : cases) {
    NeModuleContents contents;
    contents.moduleName = "M";
    contents.exports = {{"TWO", 2}};
    contents.strings = {{1, "one"}};
    contents.version = win::MakeVersionRecord({1, 0, 0, 0}, {1, 0, 0, 0}, {});
    EXPECT_NO_THROW(WriteNeModule(contents));
    c.spoil(contents);
    EXPECT_THROW(WriteNeModule(contents), std::invalid_argument) << c.what;
  }
}

}  // namespace
