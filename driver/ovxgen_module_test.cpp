// The built OVXGEN.DRV, read back by the platform's reader and by icoutils and file(1).
#include "driver/ovxgen_module.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "driver/device_description.h"
#include "platform/win/modules/ne_module.h"

namespace {

namespace fs = std::filesystem;

const std::string kDriverFile = std::string(KF_DIST_DIR) + "/OVXGEN.DRV";

// A file that cannot be opened yields an empty vector, with no error raised here.
std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The standard output of a shell command; the test fails when it does not exit with 0.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  // Appended by count and not as a C string, so zero bytes in extracted resources are kept.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // pclose waits for the command and gives its wait status, 0 only after a normal exit with 0; the
  // output is returned even when this check fails.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

win::NeModule ReadDriverModule() {
  std::string error;
  std::optional<win::NeModule> module = win::NeModule::Parse(ReadHostFile(kDriverFile), &error);
  EXPECT_TRUE(module) << kDriverFile << ": " << error;
  return *module;
}

TEST(OvxgenModule, HoldsTheDriversNamesTextsAndVersion) {
  const win::NeModule module = ReadDriverModule();
  EXPECT_EQ(module.ModuleName(), "OVXGEN");
  EXPECT_EQ(module.Description(), "DDRV OVXGEN");
  for (const DriverText& text : DriverTexts()) EXPECT_EQ(module.String(text.number), text.text);
  EXPECT_EQ(module.String(15003), std::nullopt);  // no server name: the installer's default

  std::optional<win::VersionRecord> version = module.Version();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->FileVersion(), (win::VersionNumber{4, 1, 0, 0}));
  EXPECT_EQ(version->ProductVersion(), (win::VersionNumber{4, 1, 0, 0}));
  EXPECT_EQ(version->fixed.dwFileType, VFT_DRV);
  ASSERT_EQ(version->stringTables.size(), 1u);
  // Language 0x0409 and code page 0x04E4, which is 1252, in hex: the same pair as the translation
  // checked below.
  EXPECT_EQ(version->stringTables[0].key, "040904E4");
  EXPECT_EQ(version->stringTables[0].strings,
            (std::vector<win::VersionString>{{"FileVersion", "4.01.0.0"},
                                             {"ProductVersion", "4.01"},
                                             {"FileDescription", "OVX Fax Printer Driver Engine"},
                                             {"InternalName", "OVXPDENG.RES"},
                                             {"OriginalFilename", "OVXPDENG.RES"}}));
  EXPECT_EQ(version->translations, (std::vector<win::VersionTranslation>{{0x0409, 1252}}));
}

// What the platform's reader finds is what the driver exports, each name with an entry and no
// entry without a name.
TEST(OvxgenModule, ExportsTheEntryPointsByOrdinal) {
  const win::NeModule module = ReadDriverModule();
  std::vector<win::NeName> names;
  for (const NeExport& entry : OvxgenExports()) names.push_back({entry.name, entry.ordinal});
  EXPECT_EQ(module.ExportedNames(), names);
  for (WORD ordinal = 1; ordinal <= names.back().ordinal + 1; ++ordinal) {
    const bool exported = std::any_of(names.begin(), names.end(),
                                      [&](const win::NeName& name) { return name.ordinal == ordinal; });
    EXPECT_EQ(module.Entry(ordinal).has_value(), exported) << ordinal;
  }
}

TEST(OvxgenModule, IcoutilsFindTheSameResources) {
  const win::NeModule module = ReadDriverModule();
  // Built in the form wrestool prints, in the order of the module's resources, so the two readers
  // can be compared as text.
  std::ostringstream listing;
  for (const win::NeResource& resource : module.Resources()) {
    // The flag marks an id as a number and not a name; wrestool is given the bare number, while
    // FindResource below takes the id with its flag.
    const int type = resource.type & ~kNeNumberedId;
    const int name = resource.id & ~kNeNumberedId;
    // A type other than 6 is written as version, which holds while the module has only strings and
    // a version. Only the offset is hexadecimal; std::dec returns the stream to decimal for the
    // size and the next turn.
    listing << "--type=" << type << " --name=" << name << " [type=" << (type == 6 ? "string" : "version")
            << " offset=0x" << std::hex << resource.offset << std::dec << " size=" << resource.length
            << "]\n";

    const std::string raw = RunCommand("wrestool -x --raw --type=" + std::to_string(type) +
                                       " --name=" + std::to_string(name) + " '" + kDriverFile + "'");
    std::optional<std::span<const uint8_t>> data = module.FindResource(resource.type, resource.id);
    ASSERT_TRUE(data);
    EXPECT_EQ(raw, std::string(data->begin(), data->end())) << "type " << type << " name " << name;
  }
  EXPECT_EQ(RunCommand("wrestool -l '" + kDriverFile + "'"), listing.str());
  // Strings are stored in blocks of 16, and string n is in block n / 16 + 1: 15003 / 16 is 937, so
  // block 938, which begins at 937 * 16 = 14992. The space after 938 keeps longer numbers from
  // matching.
  EXPECT_NE(listing.str().find("--type=6 --name=938 "), std::string::npos);  // strings 14992-15007
  EXPECT_NE(RunCommand("file -b '" + kDriverFile + "'").find("NE for MS Windows 3.x"), std::string::npos);
}

TEST(OvxgenModule, IcoutilsReadAVersionOnlyModule) {
  // The process id keeps test runs side by side from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("UNIDRV." + std::to_string(getpid()) + ".DLL");
  const std::vector<uint8_t> bytes =
      WriteVersionOnlyModule("UNIDRV", win::MakeVersionRecord({4, 0, 0, 950}, {4, 0, 0, 950}, {}));
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // wrestool opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string listing = RunCommand("wrestool -l '" + file.string() + "'");
  EXPECT_EQ(listing.rfind("--type=16 --name=1 [type=version", 0), 0u) << listing;
  // The first line break is the last character: one line, one resource. For an empty listing both
  // sides would be npos, so the check above has to rule that out.
  EXPECT_EQ(listing.find('\n'), listing.size() - 1) << listing;
  EXPECT_NE(RunCommand("file -b '" + file.string() + "'").find("NE for MS Windows"), std::string::npos);
  fs::remove(file);
}

}  // namespace
