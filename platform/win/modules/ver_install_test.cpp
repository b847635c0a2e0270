// The version-aware copy on module files with version records, as the installers meet them.
#include "platform/win/modules/ver_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/win/files/rtl_file.h"
#include "platform/win/modules/modules.h"
#include "platform/win/modules/ne_module_writer.h"
#include "tests/support/platform/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// The bytes of a module whose file and product versions are equal and which has exactly one
// translation, the one that the install compares. The defaults let a test vary just the version,
// the language or the code page.
std::string Module(win::VersionNumber version, WORD language = 0x0409, WORD code_page = 1252) {
  win::VersionRecord record = win::MakeVersionRecord(version, version, {});
  record.translations = {{language, code_page}};
  std::vector<uint8_t> bytes = WriteVersionOnlyModule("OVXGEN", record);
  return std::string(bytes.begin(), bytes.end());
}

// Gives the tests three folders on a temporary machine: SRC for the new file, DST for the
// destination and OLD for a separate current folder. Install wraps the call with fixed names, so
// that a test states only its flags, current folder and buffer size.
class VerInstallFileTest : public ::testing::Test {
 protected:
  VerInstallFileTest() {
    for (const char* folder : {"SRC", "DST", "OLD"}) fs::create_directory(machine_.Host("C:\\") / folder);
  }
  std::string Read(const std::string& win_path) {
    return test_support::ReadFileBytes(machine_.Host(win_path));
  }
  DWORD Install(DWORD flags, const char* current_folder = nullptr, UINT temp_size = sizeof temp_) {
    temp_length_ = temp_size;
    // Cleared before the call, so a name left by an earlier install cannot pass for a new one.
    temp_[0] = '\0';
    return VerInstallFileA(flags, "OVXGEN.DRV", "OVXGEN.DRV", "C:\\SRC", "C:\\DST", current_folder, temp_,
                           &temp_length_);
  }
  std::vector<std::string> DestinationFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(machine_.Host("C:\\DST")))
      names.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempMachine machine_;
  char temp_[260];
  UINT temp_length_ = 0;
};

TEST_F(VerInstallFileTest, ReplacesOrKeepsTheExistingFileByItsVersionRecord) {
  const std::string source = Module({4, 1, 0, 0});
  struct Row {
    const char* situation;
    std::string existing;  // empty: none
    DWORD flags;
    DWORD result;
  };
  const Row rows[] = {
      {"no file there", "", 0, 0},
      {"an older file", Module({4, 0, 0, 0}), 0, 0},
      {"the same version", Module({4, 1, 0, 0}), 0, 0},
      {"a file that is not a module", "plain bytes", 0, 0},
      {"a newer file", Module({4, 1, 0, 1}), 0, VIF_MISMATCH | VIF_SRCOLD | VIF_TEMPFILE},
      {"a newer file, forced", Module({5, 0, 0, 0}), VIFF_FORCEINSTALL, 0},
      {"another language", Module({4, 0, 0, 0}, 0x0407), 0, VIF_MISMATCH | VIF_DIFFLANG | VIF_TEMPFILE},
      {"another code page", Module({4, 0, 0, 0}, 0x0409, 1250), 0,
       VIF_MISMATCH | VIF_DIFFCODEPG | VIF_TEMPFILE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.situation);
    // Starts each row with an empty folder. A temporary file kept by an earlier row would push the
    // next one to VIF0001.TMP and break the expected name.
    fs::remove_all(machine_.Host("C:\\DST"));
    fs::create_directory(machine_.Host("C:\\DST"));
    machine_.Write("C:\\SRC\\OVXGEN.DRV", source);
    if (!row.existing.empty()) machine_.Write("C:\\DST\\OVXGEN.DRV", row.existing);
    EXPECT_EQ(Install(row.flags), row.result);
    if (row.result == 0) {
      EXPECT_EQ(Read("C:\\DST\\OVXGEN.DRV"), source);
      // Finding the one name shows that the temporary file was renamed and not copied.
      EXPECT_EQ(DestinationFiles(), std::vector<std::string>{"OVXGEN.DRV"});
    } else {
      // The new file waits beside the old one under the name handed back.
      EXPECT_EQ(Read("C:\\DST\\OVXGEN.DRV"), row.existing);
      EXPECT_EQ(std::string(temp_), "VIF0000.TMP");
      EXPECT_EQ(Read("C:\\DST\\VIF0000.TMP"), source);
    }
  }
}

TEST_F(VerInstallFileTest, AModuleInUseStaysUntilItIsFreed) {
  machine_.Write("C:\\SRC\\OVXGEN.DRV", Module({4, 1, 0, 0}));
  machine_.Write("C:\\DST\\OVXGEN.DRV", Module({4, 0, 0, 0}));
  // Loading the destination as a module is what makes it count as in use; its version is older, so
  // the version comparison raises no objection of its own.
  HMODULE loaded = LoadLibraryA("C:\\DST\\OVXGEN.DRV");
  ASSERT_NE(loaded, 0);
  EXPECT_EQ(Install(0), VIF_FILEINUSE | VIF_TEMPFILE);
  EXPECT_EQ(Read("C:\\DST\\OVXGEN.DRV"), Module({4, 0, 0, 0}));
  EXPECT_TRUE(FreeLibrary(loaded));
  // The first attempt left VIF0000.TMP behind, so this one works through VIF0001.TMP; the kept
  // file does not get in its way.
  EXPECT_EQ(Install(0), 0u);
  EXPECT_EQ(Read("C:\\DST\\OVXGEN.DRV"), Module({4, 1, 0, 0}));
}

TEST_F(VerInstallFileTest, SourceDestinationAndBufferFailures) {
  // No source has been written yet, and the empty destination shows that the call stops before it
  // creates a temporary file.
  EXPECT_EQ(Install(0), VIF_CANNOTREADSRC);
  EXPECT_TRUE(DestinationFiles().empty());

  machine_.Write("C:\\SRC\\OVXGEN.DRV", Module({4, 1, 0, 0}));
  EXPECT_EQ(
      VerInstallFileA(0, "OVXGEN.DRV", "OVXGEN.DRV", "C:\\SRC", "C:\\NOWHERE", nullptr, temp_, &temp_length_),
      VIF_CANNOTCREATE);

  machine_.Write("C:\\DST\\OVXGEN.DRV", Module({5, 0, 0, 0}));
  // The buffer of 4 bytes cannot take the name, yet the reasons for keeping the file are reported
  // along with VIF_BUFFTOOSMALL.
  EXPECT_EQ(Install(0, nullptr, 4), VIF_MISMATCH | VIF_SRCOLD | VIF_TEMPFILE | VIF_BUFFTOOSMALL);
  // The 11 characters of VIF0000.TMP and the NUL.
  EXPECT_EQ(temp_length_, 12u);
}

TEST_F(VerInstallFileTest, AFileOfAnotherLetterCaseIsReplacedInPlace) {
  machine_.Write("C:\\SRC\\OVXGEN.DRV", Module({4, 1, 0, 0}));
  machine_.Write("C:\\DST\\ovxgen.drv", Module({4, 0, 0, 0}));
  EXPECT_EQ(Install(0), 0u);
  // The path resolves to the existing file regardless of case, and the rename goes onto that
  // file's own host name, so its spelling stays and no second file appears beside it.
  EXPECT_EQ(DestinationFiles(), std::vector<std::string>{"ovxgen.drv"});
  EXPECT_EQ(Read("C:\\DST\\ovxgen.drv"), Module({4, 1, 0, 0}));
}

TEST_F(VerInstallFileTest, TheFileInTheCurrentFileFolderIsComparedAndThenRemoved) {
  machine_.Write("C:\\SRC\\OVXGEN.DRV", Module({4, 1, 0, 0}));
  machine_.Write("C:\\OLD\\OVXGEN.DRV", Module({5, 0, 0, 0}));
  // DST is still empty, so the newer version that stops the install can only come from the file in
  // OLD.
  EXPECT_EQ(Install(0, "C:\\OLD"), VIF_MISMATCH | VIF_SRCOLD | VIF_TEMPFILE);
  machine_.Write("C:\\OLD\\OVXGEN.DRV", Module({4, 0, 0, 0}));
  fs::remove(machine_.Host("C:\\DST\\VIF0000.TMP"));
  EXPECT_EQ(Install(0, "C:\\OLD"), 0u);
  EXPECT_TRUE(rtl::Exists("C:\\DST\\OVXGEN.DRV"));
  // Installed from SRC to DST, and the compared copy in OLD is gone, as no flag asked to keep it.
  EXPECT_FALSE(rtl::Exists("C:\\OLD\\OVXGEN.DRV"));
  machine_.Write("C:\\OLD\\OVXGEN.DRV", Module({4, 0, 0, 0}));
  // The same situation with the flag: DST already holds the new file and is replaced again, while
  // the older copy in OLD survives.
  EXPECT_EQ(Install(VIFF_DONTDELETEOLD, "C:\\OLD"), 0u);
  EXPECT_TRUE(rtl::Exists("C:\\OLD\\OVXGEN.DRV"));
}

}  // namespace
