#include "platform/gdi/mono_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

bool AllWhite(const MonoPage& page) {
  for (int y = 0; y < page.Height(); ++y) {
    const uint8_t* line = page.Line(y);
    if (!std::all_of(line, line + page.BytesPerLine(), [](uint8_t byte) { return byte == 0xFF; }))
      return false;
  }
  return true;
}

// A page is cleared only when something was drawn on it, so each way of drawing must count.
TEST(MonoPage, IsWhiteAfterEveryClearWhateverWasDrawn) {
  const std::function<void(MonoPage&)> drawings[] = {
      [](MonoPage&) {},
      [](MonoPage& page) { page.SetBlack(5, 3, true); },
      [](MonoPage& page) { page.Line(page.Height() - 1)[0] = 0; },
  };
  MonoPage page(100, 20);
  EXPECT_TRUE(AllWhite(page));
  for (const auto& draw : drawings) {
    for (int round = 0; round < 2; ++round) {
      draw(page);
      page.Clear();
      EXPECT_TRUE(AllWhite(page));
    }
  }
}

}  // namespace
