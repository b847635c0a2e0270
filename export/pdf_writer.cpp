#include "export/pdf_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kHorizontalDpi = 204;
constexpr double kFineDpi = 196;
constexpr double kStandardDpi = 98;
constexpr size_t kFileBuffer = 64 * 1024;

// The catalog and the page tree first; each page then takes three objects: image, contents, page.
constexpr uint32_t kCatalog = 1;
constexpr uint32_t kPageTree = 2;
constexpr uint32_t ImageOf(uint32_t page) { return 3 * page + 3; }
constexpr uint32_t ContentsOf(uint32_t page) { return 3 * page + 4; }
constexpr uint32_t PageOf(uint32_t page) { return 3 * page + 5; }

std::string Ref(uint32_t object) { return std::to_string(object) + " 0 R"; }

// A length of `pixels` at `dpi` in points, to six decimals without trailing zeros. Cut down,
// not rounded, at the last decimal: a renderer at the fax's resolution then gets exactly
// `pixels` whether it rounds or takes the next whole pixel.
std::string Points(uint32_t pixels, double dpi) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::floor(pixels * kPointsPerInch / dpi * 1e6) / 1e6);
  std::string points = text;
  points.erase(points.find_last_not_of('0') + 1);
  if (points.back() == '.') points.pop_back();
  return points;
}

}  // namespace

PdfWriter::PdfWriter(const std::filesystem::path& file, std::string shownName)
    : file_(std::fopen(file.c_str(), "wb")), shown_name_(std::move(shownName)) {
  if (!file_) {
    Failed();
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kFileBuffer);
  Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");  // a binary file, says the second line
  StartObject(kCatalog);
  Put("<< /Type /Catalog /Pages " + Ref(kPageTree) + " >>\nendobj\n");
}

PdfWriter::~PdfWriter() {
  if (file_) std::fclose(file_);
}

// The page as a stencil mask: its black pixels (0 as Group 4 decodes them) painted in black on
// the white paper. Renderers draw masks pixel for pixel; an image of grey samples they smooth.
bool PdfWriter::AddPage(const PageCode& code) {
  const uint32_t page = pages_++;
  const std::string width = std::to_string(code.Width()), rows = std::to_string(code.Rows());
  StartObject(ImageOf(page));
  Put("<< /Type /XObject /Subtype /Image /Width " + width + " /Height " + rows +
      " /ImageMask true /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + width +
      " /Rows " + rows + " >> /Length " + std::to_string(code.Size()) + " >>\nstream\n");
  Put(code.Bytes(), code.Size());
  Put("\nendstream\nendobj\n");

  const std::string points_wide = Points(code.Width(), kHorizontalDpi);
  const std::string points_high = Points(code.Rows(), code.Fine() ? kFineDpi : kStandardDpi);
  const std::string drawing = "q " + points_wide + " 0 0 " + points_high + " 0 0 cm /Im1 Do Q";
  StartObject(ContentsOf(page));
  Put("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream\nendobj\n");

  StartObject(PageOf(page));
  Put("<< /Type /Page /Parent " + Ref(kPageTree) + " /MediaBox [0 0 " + points_wide + " " + points_high +
      "] /Contents " + Ref(ContentsOf(page)) + " /Resources << /XObject << /Im1 " + Ref(ImageOf(page)) +
      " >> >> >>\nendobj\n");
  return !Failed();
}

bool PdfWriter::Finish() {
  StartObject(kPageTree);
  Put("<< /Type /Pages /Count " + std::to_string(pages_) + " /Kids [");
  for (uint32_t page = 0; page < pages_; ++page) Put(" " + Ref(PageOf(page)));
  Put(" ] >>\nendobj\n");

  const uint64_t table = written_;
  Put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
  for (uint64_t offset : offsets_) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    Put(entry, 20);
  }
  Put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(kCatalog) +
      " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
  if (Failed()) return false;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) == 0) return true;
  error_ = "cannot write " + shown_name_ + ": " + std::strerror(errno);
  return false;
}

void PdfWriter::StartObject(uint32_t number) {
  if (offsets_.size() < number) offsets_.resize(number);
  offsets_[number - 1] = written_;
  Put(std::to_string(number) + " 0 obj\n");
}

void PdfWriter::Put(const void* bytes, size_t size) {
  if (!error_.empty() || !file_) return;
  if (std::fwrite(bytes, 1, size, file_) != size) Failed();
  written_ += size;
}

// Whether a write failed, the first failure's reason kept.
bool PdfWriter::Failed() {
  if (error_.empty() && (!file_ || std::ferror(file_)))
    error_ = "cannot write " + shown_name_ + ": " + std::strerror(errno);
  return !error_.empty();
}
