// The fax printer's driver serves one thread at a time: a job holds the turn from the start to the
// end of its document (all documents write C:\DEFAULT.OVX), a look at the printer's state while
// it asks the driver.
#pragma once

#include <mutex>

namespace ipp {

std::mutex& FaxPrinterTurn();

}  // namespace ipp
