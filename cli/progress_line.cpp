#include "cli/progress_line.h"

#include <cerrno>

namespace cli {

ProgressLine::ProgressLine(Verbosity verbosity, int fd)
    : fd_(fd), shown_on_terminal_(verbosity == Verbosity::Normal && isatty(fd) == 1) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const std::string& text) {
  if (!shown_on_terminal_) return;
  // Spaces over what is left of a longer line before, without relying on terminal escapes.
  const std::string rest = width_ > text.size() ? std::string(width_ - text.size(), ' ') : "";
  Write("\r" + text + rest + (rest.empty() ? "" : "\r" + text));
  width_ = text.size();
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  Write("\r" + std::string(width_, ' ') + "\r");
  width_ = 0;
}

void ProgressLine::Write(const std::string& bytes) const {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a progress line is not worth an error
    done += static_cast<size_t>(written);
  }
}

}  // namespace cli
