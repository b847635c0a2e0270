#include "printing/image_file.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {

std::string TooLarge(int64_t width, int64_t height) {
  return "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
}

// libjpeg reports a fault by calling error_exit, which must not return: it jumps back here.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX] = {};
};

void JumpBack(j_common_ptr info) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->back, 1);
}

// A warning (data cut short, a bad marker) would fill the rest with grey: the picture is damaged.
void WarningIsFault(j_common_ptr info, int level) {
  if (level < 0) JumpBack(info);
}

double JpegPpi(const jpeg_decompress_struct& info, UINT16 density) {
  if (info.density_unit == 1) return density;
  if (info.density_unit == 2) return density * 2.54;
  return 0;
}

// The decoding between jpeg_create_decompress and jpeg_destroy_decompress; false when the
// picture is too large (libjpeg's own faults jump back to the caller).
bool DecodeJpeg(jpeg_decompress_struct& info, GreyImage* image, std::string* error) {
  jpeg_read_header(&info, TRUE);
  if (static_cast<int64_t>(info.image_width) * info.image_height > kMaxImagePixels) {
    *error = TooLarge(info.image_width, info.image_height);
    return false;
  }
  // libjpeg's grey is the luminance of the colour.
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  image->width = static_cast<int>(info.output_width);
  image->height = static_cast<int>(info.output_height);
  image->xPpi = JpegPpi(info, info.X_density);
  image->yPpi = JpegPpi(info, info.Y_density);
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->pixels.data() + static_cast<size_t>(info.output_scanline) * image->width;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Where libjpeg's faults jump back to: nothing of this function is changed after setjmp.
bool DecodeJpegFile(jpeg_decompress_struct& info, JpegErrors& errors, std::FILE* file, GreyImage* image,
                    std::string* error) {
  if (setjmp(errors.back) != 0) {
    *error = std::string("the JPEG cannot be read: ") + errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  return DecodeJpeg(info, image, error);
}

}  // namespace

bool ReadJpegFile(const std::string& path, GreyImage* image, std::string* error) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    *error = "cannot be read";
    return false;
  }
  jpeg_decompress_struct info{};
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  errors.manager.emit_message = WarningIsFault;
  const bool decoded = DecodeJpegFile(info, errors, file.get(), image, error);
  jpeg_destroy_decompress(&info);  // also one never created
  return decoded;
}

bool ReadPngFile(const std::string& path, GreyImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = std::string("the PNG cannot be read: ") + png.message;
    return false;
  }
  if (static_cast<int64_t>(png.width) * png.height > kMaxImagePixels) {
    png_image_free(&png);
    *error = TooLarge(png.width, png.height);
    return false;
  }
  // libpng makes a colour its luminance and lays what is transparent on the background.
  png.format = PNG_FORMAT_GRAY;
  const png_color white = {255, 255, 255};
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->xPpi = image->yPpi = 0;
  image->pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, &white, image->pixels.data(), 0, nullptr)) {
    *error = std::string("the PNG cannot be read: ") + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}
