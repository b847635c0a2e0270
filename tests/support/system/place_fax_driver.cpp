#include "tests/support/system/place_fax_driver.h"

#include <fstream>

#include "platform/win/modules/ne_module_writer.h"
#include "platform/win/modules/version_record.h"

namespace test_support {

namespace fs = std::filesystem;

void PlaceFaxDriver(const TempMachine& machine) {
  if (!machine.Nt()) {
    fs::copy_file(fs::path(KF_DIST_DIR) / "OVXGEN.DRV", machine.Host("C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV"));
    return;
  }
  // The NT printing side's data file: a module of that name, whose code the platform finds.
  fs::path driver = machine.Host("C:\\WINDOWS\\SYSTEM32") / "spool" / "drivers" / "w32x86" / "OVXPDENT.DLL";
  fs::create_directories(driver.parent_path());
  std::vector<uint8_t> bytes =
      WriteVersionOnlyModule("OVXPDENT", win::MakeVersionRecord({4, 1, 0, 0}, {4, 1, 0, 0}, {}));
  std::ofstream(driver, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace test_support
