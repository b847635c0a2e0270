#include <algorithm>
#include <exception>
#include <fstream>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_machine.h"
#include "platform/win/files/win_path.h"
#include "unpacker/component/fax_unpacker.h"

namespace {

// The pages of a file that are unpacked: enough to reach past the first, few enough to be quick.
constexpr int kPagesTried = 2;

// The component's settings from the input's last four bytes, which an OVX file never needs:
// the reader stops at the last page.
void Configure(TOrvFaxUnpacker& unpacker, const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint8_t* settings = data + size - 4;
  unpacker.SetAutoScaleMode(static_cast<TAutoScaleMode>(settings[0] % 3));
  unpacker.SetWhitespaceCompression(settings[0] & 4);
  unpacker.SetWhitespaceFrom(settings[1] & 15);
  unpacker.SetWhitespaceTo(settings[1] >> 4);
  unpacker.SetScaling(settings[0] & 8);
  unpacker.SetHorizMult(1 + (settings[2] & 15));
  unpacker.SetHorizDiv(1 + (settings[2] >> 4));
  unpacker.SetVertMult(1 + (settings[3] & 15));
  unpacker.SetVertDiv(1 + (settings[3] >> 4));
}

// Runs one operation; what it raises is its answer to a bad file.
template <typename Operation>
void Try(Operation operation) {
  try {
    operation();
  } catch (const std::exception&) {
  }
}

}  // namespace

void FuzzUnpacker(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  std::ofstream(win::ResolveWinPath("C:\\FUZZ.OVX").host, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TOrvFaxUnpacker unpacker(nullptr);
  unpacker.SetOptions({});  // no message pump: nothing else runs here
  Configure(unpacker, data, size);
  unpacker.SetInFileName("C:\\FUZZ.OVX");
  int pages = 0;
  Try([&] { pages = unpacker.NumPages(); });
  Try([&] { unpacker.FirstPageIsWide(); });
  // The BMP goes through UnpackPageToBitmap.
  for (int page = 1; page <= std::min(pages, kPagesTried); ++page) {
    unpacker.SetOutFileName("C:\\FUZZ.BMP");
    Try([&] { unpacker.UnpackPageToBmp(page); });
    unpacker.SetOutFileName("C:\\FUZZ.TIF");
    Try([&] { unpacker.UnpackPageToTiff(page); });
  }
}
