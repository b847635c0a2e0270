#include "printing/print_input.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/win/base/ascii.h"
#include "printing/ghostscript.h"
#include "printing/image_file.h"
#include "printing/input_file.h"
#include "printing/text_postscript.h"

namespace printing {

namespace {

// Enough of a file to tell its kind.
constexpr size_t kProbeBytes = 4096;

// Bytes from 127 up are accepted, so accented text in UTF-8 or an 8-bit character set passes.
// Empty data would pass as well, which is why DetectInput handles it first.
bool LooksLikeText(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    if (c == 0 || (c < 32 && c != '\n' && c != '\r' && c != '\t' && c != '\f')) return false;
  }
  return true;
}

bool StartsWith(const uint8_t* data, size_t size, const std::string& prefix) {
  return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

std::unique_ptr<InputFile> OpenInput(const std::string& path, std::string* error) {
  std::string reason;
  std::unique_ptr<InputFile> file = InputFile::Open(path, &reason);
  if (!file) *error = path + ": " + reason;
  return file;
}

// A file without a name, so that nothing is left behind however this process ends.
int AnonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  // Not every file system supports O_TMPFILE; where this fails, a named file is made and unlinked
  // at once, and it lives on through its descriptor.
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/ovxprint-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

bool IsUtf8(const std::string& charset) {
  const std::string name = win::LowerAscii(charset);
  return name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii";
}

// The whole text in UTF-8 from another charset; false with a reason.
bool ConvertedToUtf8(ByteStream& text, const std::string& charset, std::string* utf8, std::string* error) {
  iconv_t conversion = iconv_open("UTF-8", charset.c_str());
  if (conversion == reinterpret_cast<iconv_t>(-1)) {
    *error = "the text's charset \"" + charset + "\" is not known";
    return false;
  }
  std::string in;
  for (int c = text.Get(); c >= 0; c = text.Get()) in += static_cast<char>(c);
  utf8->assign(in.size() * 4 + 4, '\0');
  char* from = in.data();
  size_t from_left = in.size();
  char* to = utf8->data();
  size_t to_left = utf8->size();
  const bool converted = iconv(conversion, &from, &from_left, &to, &to_left) != static_cast<size_t>(-1);
  iconv_close(conversion);
  utf8->resize(utf8->size() - to_left);
  if (!converted) *error = "the text is not " + charset + " throughout";
  return converted;
}

// The text file as a PostScript program in an anonymous file, read from its start; -1 with a
// reason on failure.
int TextProgram(const std::string& path, const PageGeometry& page, const std::string& charset,
                std::string* error) {
  std::unique_ptr<InputFile> text = OpenInput(path, error);
  if (!text) return -1;
  std::string utf8;
  std::string reason;
  if (!IsUtf8(charset) && !ConvertedToUtf8(text->Bytes(), charset, &utf8, &reason)) {
    *error = path + ": " + reason;
    return -1;
  }
  ByteStream converted(utf8);
  const int fd = AnonymousFile();
  std::FILE* out = fd >= 0 ? fdopen(dup(fd), "w") : nullptr;
  bool written =
      out && WriteTextAsPostScript(IsUtf8(charset) ? text->Bytes() : converted, page.width * 72.0 / page.xDpi,
                                   page.height * 72.0 / page.yDpi, out);
  if (out && std::fclose(out) != 0) written = false;
  if (!written || lseek(fd, 0, SEEK_SET) != 0) {
    if (fd >= 0) close(fd);
    *error = path + ": " +
             (text->Bytes().Failed() ? "cannot be read"
                                     : "cannot write it as PostScript into the temporary folder");
    return -1;
  }
  return fd;
}

std::vector<std::string> GhostscriptArguments(const std::string& path, InputKind kind,
                                              const PageGeometry& page) {
  // Colours become their luminance, as in pictures (colour management would give their
  // lightness, which makes red a middle grey).
  std::vector<std::string> arguments = {
      "-q",
      "-dSAFER",
      "-dBATCH",
      "-dNOPAUSE",
      "-dFIXEDMEDIA",
      "-dUseFastColor",
      "-r" + std::to_string(page.xDpi) + "x" + std::to_string(page.yDpi),
      "-g" + std::to_string(page.width) + "x" + std::to_string(page.height)};
  if (kind == InputKind::kPdf) arguments.push_back("-dPDFFitPage");
  if (kind == InputKind::kText) {
    arguments.push_back("-");  // the program on the standard input
  } else {
    arguments.push_back("--");
    arguments.push_back(path);
  }
  return arguments;
}

std::string NoPages(InputKind kind) {
  switch (kind) {
    case InputKind::kPdf:
      return "the PDF has no pages";
    case InputKind::kPostScript:
      return "the PostScript file has no pages";
    default:
      return "the text has no pages";
  }
}

bool RenderPbm(const std::string& path, const PageGeometry& page, PageSink& sink, std::string* error) {
  std::unique_ptr<InputFile> file = OpenInput(path, error);
  if (!file) return false;
  PbmReader images(file->Bytes(),
                   {page.width * PbmPixelsPerDot(page.xDpi), page.height * PbmPixelsPerDot(page.yDpi)});
  // One page object serves the whole loop and its buffer is reused, so a sink that wants to keep a
  // page must copy it in Take.
  PrintPage current{{}, false};
  std::string reason;
  while (images.Next(&current.image, &reason)) {
    if (images.Cut())
      sink.Warn(path + ": image " + std::to_string(images.Count()) +
                " is larger than the page and is cut to it");
    if (!sink.Take(current, error)) return false;
  }
  // An empty reason is the proper end of the file. Otherwise a failed read is named before the
  // parser's complaint, since the parser would only see data cut short.
  if (reason.empty()) return true;
  *error = path + ": " + (file->Bytes().Failed() ? "cannot be read" : reason);
  return false;
}

bool RenderImage(const std::string& path, InputKind kind, const PageGeometry& page,
                 const ImagePlacement& placement, PageSink& sink, std::string* error) {
  GreyImage image;
  std::string reason;
  if (!(kind == InputKind::kJpeg ? ReadJpegFile(path, &image, &reason)
                                 : ReadPngFile(path, &image, &reason))) {
    *error = path + ": " + reason;
    return false;
  }
  return sink.Take({ImageOnPage(image, page, placement), true}, error);
}

// Pages from Ghostscript as they come; its end tells whether they were all.
bool RenderWithGhostscript(const std::string& path, InputKind kind, const PageGeometry& page,
                           const RenderOptions& options, PageSink& sink, std::string* error) {
  Ghostscript::Job job{GhostscriptArguments(path, kind, page), -1, options.timeout,
                       [&sink] { return sink.Cancelled(); }};
  if (kind == InputKind::kText && (job.input = TextProgram(path, page, options.charset, error)) < 0)
    return false;
  std::string reason;
  std::unique_ptr<Ghostscript> gs = Ghostscript::Start(job, &reason);
  if (job.input >= 0) close(job.input);
  if (!gs) {
    *error = reason;
    return false;
  }
  PbmReader pages(gs->Output(), {page.width, page.height});
  PrintPage current{{}, true};
  std::string bad_page;
  while (gs->Output().Peek() >= 0) {
    if (!pages.Next(&current.image, &bad_page)) break;
    const auto taking = std::chrono::steady_clock::now();
    if (!sink.Take(current, error)) return false;
    // The document starts with its first page, and may wait for the fax printer then.
    if (pages.Count() == 1) gs->LeaveOutOfTime(std::chrono::steady_clock::now() - taking);
  }
  const Ghostscript::End end = gs->Finish(&reason);
  const std::string next_page = std::to_string(pages.Count() + 1);
  if (end == Ghostscript::End::kStopped) {
    *error = sink.Cancelled() ? reason : path + ": " + reason;
  } else if (end == Ghostscript::End::kNotInstalled) {
    *error = "Ghostscript (gs) is not installed";
  } else if (end == Ghostscript::End::kFailed || !bad_page.empty()) {
    *error = path + ": Ghostscript could not render page " + next_page + ": " +
             (end == Ghostscript::End::kFailed ? reason : bad_page);
  } else if (pages.Count() == 0) {
    const std::string complaint = gs->Complaint();
    *error = path + ": " +
             (complaint.empty() ? NoPages(kind) : "Ghostscript could not render page 1: " + complaint);
  } else {
    if (!gs->Complaint().empty()) sink.Warn(path + ": Ghostscript: " + gs->Complaint());
    return true;
  }
  return false;
}

// Hands the pages on turned upside down.
class HalfTurnedPages : public PageSink {
 public:
  explicit HalfTurnedPages(PageSink& sink) : sink_(sink) {}
  bool Take(const PrintPage& page, std::string* error) override {
    return sink_.Take({TurnedHalfway(page.image), page.madeForDevice}, error);
  }
  void Warn(const std::string& line) override { sink_.Warn(line); }
  bool Cancelled() override { return sink_.Cancelled(); }

 private:
  PageSink& sink_;
};

}  // namespace

std::optional<InputKind> KindOfStart(const uint8_t* head, size_t size) {
  if (StartsWith(head, size, "P1") || StartsWith(head, size, "P4")) return InputKind::kPbm;
  if (StartsWith(head, size, "%PDF-")) return InputKind::kPdf;
  if (StartsWith(head, size, "%!")) return InputKind::kPostScript;
  if (StartsWith(head, size, "\xFF\xD8\xFF")) return InputKind::kJpeg;
  if (StartsWith(head, size, "\x89PNG\r\n\x1A\n")) return InputKind::kPng;
  if (size > 0 && LooksLikeText(head, size)) return InputKind::kText;
  return std::nullopt;
}

bool ReadInputStart(const std::string& path, std::string* start, std::string* error) {
  std::unique_ptr<InputFile> file = OpenInput(path, error);
  if (!file) return false;
  start->resize(kProbeBytes);
  start->resize(file->Bytes().Read(reinterpret_cast<uint8_t*>(start->data()), kProbeBytes));
  if (!file->Bytes().Failed() && !start->empty()) return true;
  *error = path + ": " + (file->Bytes().Failed() ? "cannot be read" : "the file is empty");
  return false;
}

bool DetectInput(const std::string& path, const std::string& start, InputKind* kind, std::string* error) {
  const std::optional<InputKind> found =
      KindOfStart(reinterpret_cast<const uint8_t*>(start.data()), start.size());
  if (found) {
    *kind = *found;
    return true;
  }
  *error = path + ": not a PDF, PostScript, PBM, JPEG, PNG or text file";
  return false;
}

bool DetectInput(const std::string& path, InputKind* kind, std::string* error) {
  std::string start;
  return ReadInputStart(path, &start, error) && DetectInput(path, start, kind, error);
}

bool RenderInput(const std::string& path, InputKind kind, const PageGeometry& page,
                 const RenderOptions& options, PageSink& sink, std::string* error) {
  if (options.turnHalfway && (kind == InputKind::kText || kind == InputKind::kPbm)) {
    HalfTurnedPages turned(sink);
    RenderOptions upright = options;
    upright.turnHalfway = false;
    return RenderInput(path, kind, page, upright, turned, error);
  }
  switch (kind) {
    case InputKind::kPbm:
      return RenderPbm(path, page, sink, error);
    case InputKind::kJpeg:
    case InputKind::kPng:
      return RenderImage(path, kind, page, options.image, sink, error);
    default:
      return RenderWithGhostscript(path, kind, page, options, sink, error);
  }
}

}  // namespace printing
