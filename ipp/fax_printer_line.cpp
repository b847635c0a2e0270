#include "ipp/fax_printer_line.h"

#include <chrono>
#include <condition_variable>
#include <set>

#include "ipp/fax_printer_turn.h"

namespace {

struct Line {
  std::mutex mutex;
  std::condition_variable moved;
  std::multiset<int> places;
};

Line& TheLine() {
  static Line line;
  return line;
}

}  // namespace

FaxPrinterPlace::FaxPrinterPlace(int job_id) : number_(job_id) {
  Line& line = TheLine();
  std::lock_guard<std::mutex> lock(line.mutex);
  line.places.insert(number_);
}

FaxPrinterPlace::~FaxPrinterPlace() { Leave(); }

bool FaxPrinterPlace::Take(const std::function<bool()>& cancelled) {
  if (turn_) return true;
  Line& line = TheLine();
  {
    std::unique_lock<std::mutex> lock(line.mutex);
    while (*line.places.begin() != number_) {
      if (cancelled()) return false;
      line.moved.wait_for(lock, std::chrono::milliseconds(100));
    }
  }
  turn_ = std::unique_lock<std::mutex>(FaxPrinterTurn());
  return true;
}

void FaxPrinterPlace::Leave() {
  if (turn_) turn_.unlock();
  if (!in_line_) return;
  in_line_ = false;
  Line& line = TheLine();
  {
    std::lock_guard<std::mutex> lock(line.mutex);
    line.places.erase(line.places.find(number_));
  }
  line.moved.notify_all();
}
