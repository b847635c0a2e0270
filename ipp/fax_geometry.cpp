#include "ipp/fax_geometry.h"

#include <map>
#include <mutex>
#include <tuple>

#include "ipp/fax_printer_turn.h"

bool GeometryBeforeTurn(const DocumentSettings& settings, PageGeometry* geometry) {
  using Key = std::tuple<std::string, bool, bool>;
  static std::mutex mutex;
  static std::map<Key, PageGeometry> known;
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
    const std::unique_ptr<FaxDocument> document = FaxDocument::Open(settings, &error);
    if (!document) return false;
    *geometry = document->Geometry();
  }
  std::lock_guard<std::mutex> lock(mutex);
  known.emplace(key, *geometry);
  return true;
}
