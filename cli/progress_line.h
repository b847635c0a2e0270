// One line of progress on a terminal, rewritten in place ("printing page 41 of 2000"). It is
// written only to a terminal and only when not asked to be quiet, so scripts and logs see
// nothing of it.
#pragma once

#include <unistd.h>

#include <string>

namespace cli {

enum class Verbosity { Normal, Quiet };

class ProgressLine {
 public:
  explicit ProgressLine(Verbosity verbosity, int fd = STDERR_FILENO);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Replaces the line shown by `text`.
  void Show(const std::string& text);
  // Blanks the line, so that other output to the terminal starts at its left edge.
  void Clear();

 private:
  void Write(const std::string& bytes) const;

  int fd_;
  bool shown_on_terminal_;
  size_t width_ = 0;  // of the text on the line now, 0 for none
};

}  // namespace cli
