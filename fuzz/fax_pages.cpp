#include "fuzz/fax_pages.h"

#include "converter/page_fitting.h"
#include "converter/page_renderer.h"

namespace {

class DroppedLines : public converter::LineSink {
 public:
  int32_t PutLine(const uint8_t*) override { return 0; }
};

}  // namespace

void DrawEveryPage(converter::PageSource& source) {
  DroppedLines lines;
  for (;;) {
    bool found = false;
    converter::PageInfo page;
    if (source.NextPage(&found, &page) != 0 || !found) return;
    converter::FittedPage fitted = converter::FitPage(page, converter::Resolution::kFine, {});
    if (converter::RenderPage(source, page, fitted, lines) != 0) return;
  }
}
