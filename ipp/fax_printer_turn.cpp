/*
 * Creates the one shared mutex on first use.
 */
#include "ipp/fax_printer_turn.h"

std::mutex& FaxPrinterTurn() {
  static std::mutex turn;
  return turn;
}
