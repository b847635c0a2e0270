#include "tests/support/system/pbm_files.h"

#include <fstream>
#include <memory>

#include "printing/input_file.h"

namespace test_support {

namespace {

bool ReadAllImages(printing::ByteStream& in, std::vector<PbmImage>* images, std::string* error) {
  images->clear();
  printing::PbmReader reader(in);
  PbmImage image;
  while (reader.Next(&image, error)) images->push_back(std::move(image));
  return error->empty();
}

}  // namespace

bool ReadPbmFile(const std::string& path, std::vector<PbmImage>* images, std::string* error) {
  std::string reason;
  std::unique_ptr<printing::InputFile> file = printing::InputFile::Open(path, &reason);
  if (!file || !ReadAllImages(file->Bytes(), images, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  return true;
}

bool ParsePbm(const std::string& data, std::vector<PbmImage>* images, std::string* error) {
  printing::ByteStream in(data);
  return ReadAllImages(in, images, error);
}

bool WritePbmFile(const std::string& path, const std::vector<PbmImage>& images) {
  std::ofstream out(path, std::ios::binary);
  for (const PbmImage& image : images) {
    out << "P4\n" << image.width << " " << image.height << "\n";
    out.write(reinterpret_cast<const char*>(image.bits.data()), static_cast<long>(image.bits.size()));
  }
  return static_cast<bool>(out);
}

bool WritePbmFile(const std::string& path, const PbmImage& image) {
  return WritePbmFile(path, std::vector<PbmImage>{image});
}

}  // namespace test_support
