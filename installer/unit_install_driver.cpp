/*
 * Runs the install sequence for the machine's family and turns its result into one dialog or none.
 * The sequences hand back their result through the shared InstallOutcome, which InstallFaxPrinter
 * reads once they return. The missing-file message also takes its name from the shared
 * MissingFileName, so the dialog has to be made before another run changes either.
 */
#include "installer/unit_install_driver.h"

#include <string>

#include "installer/install_dialogs.h"
#include "installer/install_rules.h"
#include "installer/install_state.h"
#include "installer/p_drv_in_nt.h"
#include "installer/p_drv_inst.h"
#include "pack/orv_error_codes.h"

namespace {

// 虚拟传真机安装成功！ (the virtual fax machine has been installed), code page 936.
constexpr char kInstalledText[] =
    "\xD0\xE9\xC4\xE2\xB4\xAB\xD5\xE6\xBB\xFA\xB0\xB2\xD7\xB0\xB3\xC9\xB9\xA6\xA3\xA1";

// A code without a case, such as -8084, is shown with its number.
std::string ErrorTextOf(int32_t outcome) {
  switch (outcome) {
    case ecUniCannotGetSysDir:
      return "Couldn't determine Windows\\System directory";
    case ecUniCannotGetWinDir:
      return "Couldn't determine Windows directory";
    case ecUniUnknownLayout:
      return "   -- Unknown Windows Layout --\rUnable to locate  required  support\rfiles";
    case ecUniCannotInstallFile:
      return "Unidriver files not installed.  The print driver\rmay not be configured properly.";
    case ecDrvCopyError:
      return "Unable to copy printer driver to Windows system directory";
    case ecCannotAddPrinter:
      return "Could not install OVXGEN.DRV as a Windows printer";
    case ecDrvBadResources:
      return "Printer driver file contains bad or missing string resources";
    case ecDrvDriverNotFound:
      return "A required printer driver file (" + MissingFileName + ") was not found";
    case ecCannotGetPrinterDriverDir:
      return "Couldn't determine Windows NT printer driver directory";
    default:
      return "Unknown installation error : " + std::to_string(outcome);
  }
}

}  // namespace

void InstallFaxPrinter() {
  if (IsWindowsNT()) {
    InstallDriverNT("");
  } else {
    InstallDriver9x("OVXGEN.DRV");
  }
  // Reached only when the sequence returns normally; an exception leaves InstallOutcome set but
  // unreported.
  ShowInstallOutcome(InstallOutcome);
}

void ShowInstallOutcome(int32_t outcome) {
  if (outcome == ecOK) {
    ShowInformationDialog(kInstalledText);
  } else if (outcome != ecUniAlreadyInstalled) {
    ShowErrorDialog(ErrorTextOf(outcome));
  }
}
