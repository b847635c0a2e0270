#include "printing/pbm_image.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

class Reader {
 public:
  explicit Reader(const std::string& data) : data_(data) {}

  bool AtEnd() {
    SkipSpaceAndComments();
    return at_ >= data_.size();
  }
  bool Magic(char* kind) {
    SkipSpaceAndComments();
    if (at_ + 2 > data_.size() || data_[at_] != 'P' || (data_[at_ + 1] != '1' && data_[at_ + 1] != '4')) {
      return false;
    }
    *kind = data_[at_ + 1];
    at_ += 2;
    return true;
  }
  bool Number(int* value) {
    SkipSpaceAndComments();
    long long number = 0;
    size_t start = at_;
    while (at_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[at_])) && number < (1 << 20)) {
      number = number * 10 + (data_[at_++] - '0');
    }
    *value = static_cast<int>(number);
    return at_ > start && number > 0 && number < (1 << 20);
  }
  // A plain pixel: '0' or '1', blanks between them optional.
  bool PlainBit(bool* black) {
    SkipSpaceAndComments();
    if (at_ >= data_.size() || (data_[at_] != '0' && data_[at_] != '1')) return false;
    *black = data_[at_++] == '1';
    return true;
  }
  // The single blank after a raw header, then `n` bytes.
  bool RawBytes(size_t n, std::vector<uint8_t>* out) {
    if (at_ >= data_.size() || !std::isspace(static_cast<unsigned char>(data_[at_]))) return false;
    ++at_;
    if (data_.size() - at_ < n) return false;
    out->assign(data_.begin() + static_cast<long>(at_), data_.begin() + static_cast<long>(at_ + n));
    at_ += n;
    return true;
  }

 private:
  void SkipSpaceAndComments() {
    while (at_ < data_.size()) {
      if (std::isspace(static_cast<unsigned char>(data_[at_]))) {
        ++at_;
      } else if (data_[at_] == '#') {
        while (at_ < data_.size() && data_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }
  const std::string& data_;
  size_t at_ = 0;
};

}  // namespace

void PbmImage::SetBlack(int x, int y, bool black) {
  uint8_t& byte = bits[static_cast<size_t>(y) * RowBytes() + x / 8];
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = black ? (byte | mask) : (byte & ~mask);
}

bool ParsePbm(const std::string& data, std::vector<PbmImage>* images, std::string* error) {
  Reader reader(data);
  images->clear();
  do {
    char kind = 0;
    PbmImage image;
    if (!reader.Magic(&kind)) {
      *error = images->empty() ? "not a PBM file" : "garbage after image " + std::to_string(images->size());
      return false;
    }
    if (!reader.Number(&image.width) || !reader.Number(&image.height)) {
      *error = "bad PBM size";
      return false;
    }
    size_t bytes = static_cast<size_t>(image.RowBytes()) * image.height;
    if (kind == '4') {
      if (!reader.RawBytes(bytes, &image.bits)) {
        *error = "PBM data cut short";
        return false;
      }
    } else {
      image.bits.assign(bytes, 0);
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          bool black = false;
          if (!reader.PlainBit(&black)) {
            *error = "PBM data cut short";
            return false;
          }
          image.SetBlack(x, y, black);
        }
      }
    }
    images->push_back(std::move(image));
  } while (!reader.AtEnd());
  return true;
}

bool ReadPbmFile(const std::string& path, std::vector<PbmImage>* images, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::ostringstream data;
  data << in.rdbuf();
  if (!ParsePbm(data.str(), images, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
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
