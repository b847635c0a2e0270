#include "ipp/fax_geometry.h"

#include <map>
#include <mutex>
#include <tuple>

#include "ipp/fax_printer_turn.h"

namespace ipp {

bool GeometryBeforeTurn(const printing::DocumentSettings& settings, printing::PageGeometry* geometry) {
  using Key = std::tuple<std::string, bool, bool>;
  static std::mutex mutex;
  static std::map<Key, printing::PageGeometry> known;
  const Key key{settings.paper, settings.landscape, settings.standard};
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto found = known.find(key); found != known.end()) {
      *geometry = found->second;
      return true;
    }
  }
  {
    std::lock_guard<std::mutex> turn(FaxPrinterTurn());  // the driver serves one thread at a time
    std::string error;
    const std::unique_ptr<printing::FaxDocument> document = printing::FaxDocument::Open(settings, &error);
    if (!document) return false;
    *geometry = document->Geometry();
  }
  std::lock_guard<std::mutex> lock(mutex);
  known.emplace(key, *geometry);
  return true;
}

}  // namespace ipp
