// ghostscript_pages GS-ARGUMENTS...: Ghostscript's pages rendered in grey and made black and
// white by their luminance with the printing road's error diffusion, written to the standard
// output as raw PBM images, one a page. The arguments are Ghostscript's (resolution, size,
// input) but for the device and the output file, which are this program's own; everything
// Ghostscript prints goes to the standard error. Exit status 0 when Ghostscript succeeded.
//
// Ghostscript renders into this process's memory, so a grey page is never copied through a
// pipe (eight times the bytes of its black-and-white page).
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// Ghostscript's headers need size_t before them.
#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include "printing/error_diffusion.h"

namespace {

// Eight-bit grey, 0 black, rows from the top.
constexpr unsigned int kGreyFormat = unsigned{DISPLAY_COLORS_GRAY} | unsigned{DISPLAY_ALPHA_NONE} |
                                     unsigned{DISPLAY_DEPTH_8} | unsigned{DISPLAY_BIGENDIAN} |
                                     unsigned{DISPLAY_TOPFIRST} | unsigned{DISPLAY_ROW_ALIGN_DEFAULT};

// The page Ghostscript renders into.
struct Raster {
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  int rowBytes = 0;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The page as a raw PBM image on the standard output.
bool WritePage(const Raster& raster) {
  const std::string header =
      "P4\n" + std::to_string(raster.width) + " " + std::to_string(raster.height) + "\n";
  const size_t row_bytes = static_cast<size_t>(raster.width + 7) / 8;
  std::vector<uint8_t> image(header.begin(), header.end());
  image.resize(header.size() + row_bytes * raster.height);
  printing::ErrorDiffusion diffusion(raster.width);
  for (int y = 0; y < raster.height; ++y) {
    diffusion.Row(raster.pixels + static_cast<size_t>(y) * raster.rowBytes,
                  image.data() + header.size() + y * row_bytes);
  }
  return WriteAll(1, image.data(), image.size());
}

int Ignored(void*, void*) { return 0; }
int Presize(void*, void*, int, int, int, unsigned int) { return 0; }
int Size(void* handle, void*, int width, int height, int raster, unsigned int, unsigned char* pimage) {
  *static_cast<Raster*>(handle) = {pimage, width, height, raster};
  return 0;
}
int Page(void* handle, void*, int, int) {
  return WritePage(*static_cast<Raster*>(handle)) ? 0 : gs_error_ioerror;
}

display_callback MakeCallback() {
  display_callback callback{};
  callback.size = sizeof callback;
  callback.version_major = DISPLAY_VERSION_MAJOR;
  callback.version_minor = DISPLAY_VERSION_MINOR;
  callback.display_open = Ignored;
  callback.display_preclose = Ignored;
  callback.display_close = Ignored;
  callback.display_presize = Presize;
  callback.display_size = Size;
  callback.display_sync = Ignored;
  callback.display_page = Page;
  return callback;
}

display_callback callback = MakeCallback();

// How the display device finds the callback and the raster.
int Callout(void*, void* handle, const char* device, int id, int, void* data) {
  if (device == nullptr || std::strcmp(device, "display") != 0 || id != DISPLAY_CALLOUT_GET_CALLBACK)
    return gs_error_unknownerror;
  auto* get = static_cast<gs_display_get_callback_t*>(data);
  get->callback = &callback;
  get->caller_handle = handle;
  return 0;
}

int ReadInput(void*, char* buffer, int size) {
  ssize_t got;
  do {
    got = read(0, buffer, static_cast<size_t>(size));
  } while (got < 0 && errno == EINTR);
  return static_cast<int>(got);
}

int ToMessages(void*, const char* text, int size) {
  return WriteAll(2, text, static_cast<size_t>(size)) ? size : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments = {"gs", "-sDEVICE=display",
                                        "-dDisplayFormat=" + std::to_string(kGreyFormat)};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  std::vector<char*> gs_argv;
  for (std::string& argument : arguments) gs_argv.push_back(argument.data());

  void* gs = nullptr;
  if (gsapi_new_instance(&gs, nullptr) < 0) return 1;
  Raster raster;
  gsapi_set_stdio(gs, ReadInput, ToMessages, ToMessages);
  gsapi_register_callout(gs, Callout, &raster);
  gsapi_set_arg_encoding(gs, GS_ARG_ENCODING_UTF8);
  int code = gsapi_init_with_args(gs, static_cast<int>(gs_argv.size()), gs_argv.data());
  const int ended = gsapi_exit(gs);
  if (code == 0 || code == gs_error_Quit) code = ended;
  gsapi_delete_instance(gs);
  return code == 0 || code == gs_error_Quit ? 0 : 1;
}
