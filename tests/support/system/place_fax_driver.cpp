#include "tests/support/system/place_fax_driver.h"

namespace test_support {

namespace fs = std::filesystem;

void PlaceFaxDriver(const TempMachine& machine) {
  fs::path driver =
      machine.Nt()
          ? machine.Host("C:\\WINDOWS\\SYSTEM32") / "spool" / "drivers" / "w32x86" / "OVXPDENT.DLL"
          : machine.Host("C:\\WINDOWS\\SYSTEM\\OVXGEN.DRV");
  fs::create_directories(driver.parent_path());
  fs::copy_file(fs::path(KF_DIST_DIR) / "OVXGEN.DRV", driver);
}

}  // namespace test_support
