#include "ipp/fax_printer_turn.h"

namespace ipp {

std::mutex& FaxPrinterTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace ipp
