#include <string>

#include "fuzz/fuzz_entries.h"
#include "fuzz/memory_file.h"
#include "printing/image_file.h"
#include "printing/image_page.h"

void FuzzPicture(const uint8_t* data, size_t size) {
  const fuzz::MemoryFile file(data, size);
  if (!file.Ready()) return;
  for (bool (*read)(const std::string&, printing::GreyImage*, std::string*) :
       {printing::ReadPngFile, printing::ReadJpegFile}) {
    printing::GreyImage image;
    std::string error;
    if (read(file.Path(), &image, &error))
      printing::ImageOnPage(image, {216, 280, 204, 196}, {printing::ImageScaling::kFit, 1, 4, 4});
  }
}
