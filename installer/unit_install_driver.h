// The install entry: puts the fax printer on the machine and tells the user how it went.
#pragma once

#include <cstdint>

// Runs the install sequence of the machine's family (the driver files are taken from the
// current directory, which the caller makes the program's folder) and shows the dialog of its
// outcome. An exception of the sequence passes through, and then no dialog is shown.
void InstallFaxPrinter();

// The dialog of an outcome code: the success message, an error message, or none for -8080.
void ShowInstallOutcome(int32_t outcome);
