// One document at a time on a printer, machine-wide, as the spooler keeps a printer's jobs
// apart: a lock on a file of the machine, held from the start of a document to its end. The lock
// dies with the process that holds it, so a program killed mid-document frees the printer.
#pragma once

#include <functional>
#include <string>

#include "platform/win/base/unique_fd.h"

class PrinterLock {
 public:
  // Holds nothing yet.
  explicit PrinterLock(std::string printer) : printer_(std::move(printer)) {}

  // Takes the printer; while another document holds it, asks `go_on` every few milliseconds
  // and gives up when it answers false. False with the last error set when not taken.
  bool Take(const std::function<bool()>& go_on);
  void Release() { fd_.Reset(); }

 private:
  std::string printer_;
  win::UniqueFd fd_;
};
