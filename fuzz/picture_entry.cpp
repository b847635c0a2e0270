#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_entries.h"
#include "printing/image_file.h"
#include "printing/image_page.h"

void FuzzPicture(const uint8_t* data, size_t size) {
  // The readers take a file: one in memory, by its name under /proc.
  const int fd = memfd_create("picture", MFD_CLOEXEC);
  if (fd < 0) return;
  for (size_t written = 0; written < size;) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (bool (*read)(const std::string&, GreyImage*, std::string*) : {ReadPngFile, ReadJpegFile}) {
    GreyImage image;
    std::string error;
    if (read(path, &image, &error)) ImageOnPage(image, {216, 280, 204, 196}, {ImageScaling::kFit, 1, 4, 4});
  }
  close(fd);
}
