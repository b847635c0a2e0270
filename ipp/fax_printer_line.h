// The fax printer's turns go oldest job first: a job takes its place in the line when it starts
// (its document may be rendered meanwhile), ahead of the places of younger jobs, and prints once
// every place ahead of it has printed or left.
#pragma once

#include <functional>
#include <mutex>

class FaxPrinterPlace {
 public:
  // The place of the job of that number (PAPPL's job ids grow).
  explicit FaxPrinterPlace(int job_id);
  // Leaves the line, and the fax printer when it has it.
  ~FaxPrinterPlace();
  FaxPrinterPlace(const FaxPrinterPlace&) = delete;
  FaxPrinterPlace& operator=(const FaxPrinterPlace&) = delete;

  // Waits until this place is the first, then takes the fax printer (FaxPrinterTurn()); false
  // when `cancelled` says so first (it is asked a few times a second).
  bool Take(const std::function<bool()>& cancelled);
  // Gives the fax printer back and leaves the line.
  void Leave();

 private:
  int number_;
  bool in_line_ = true;
  std::unique_lock<std::mutex> turn_;
};
