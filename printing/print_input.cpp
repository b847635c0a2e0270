#include "printing/print_input.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr double kMarginPoints = 36;   // half an inch all round
constexpr double kLinePoints = 12;     // six lines per inch
constexpr double kCharPoints = 7.2;    // ten characters per inch

bool ReadAll(const std::string& path, std::string* data, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *data = bytes.str();
  return true;
}

bool LooksLikeText(const std::string& data) {
  for (unsigned char c : data) {
    if (c == 0 || (c < 32 && c != '\n' && c != '\r' && c != '\t' && c != '\f')) return false;
  }
  return true;
}

// Runs Ghostscript on the file without a shell; the pages land in one multi-image PBM.
bool RunGhostscript(const std::string& input, const PageGeometry& page, bool fit_pdf,
                    const fs::path& output, std::string* error) {
  std::vector<std::string> args = {
      "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFIXEDMEDIA", "-sDEVICE=pbmraw",
      "-r" + std::to_string(page.xDpi) + "x" + std::to_string(page.yDpi),
      "-g" + std::to_string(page.width) + "x" + std::to_string(page.height),
      "-sOutputFile=" + output.string()};
  if (fit_pdf) args.push_back("-dPDFFitPage");
  args.push_back("--");
  args.push_back(input);
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp("gs", argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) {
    *error = "cannot run Ghostscript";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                 ? "Ghostscript (gs) is not installed"
                 : "Ghostscript could not render " + input;
    return false;
  }
  return true;
}

std::string EscapedForPostScript(const std::string& line) {
  std::string escaped;
  for (unsigned char c : line) {
    if (c == '(' || c == ')' || c == '\\') {
      escaped += '\\';
      escaped += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      escaped += octal;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

}  // namespace

bool DetectInput(const std::string& path, InputKind* kind, std::string* error) {
  std::string data;
  if (!ReadAll(path, &data, error)) return false;
  if (data.size() >= 2 && data[0] == 'P' && (data[1] == '1' || data[1] == '4')) {
    *kind = InputKind::kPbm;
  } else if (data.rfind("%PDF-", 0) == 0) {
    *kind = InputKind::kPdf;
  } else if (data.rfind("%!", 0) == 0) {
    *kind = InputKind::kPostScript;
  } else if (LooksLikeText(data)) {
    *kind = InputKind::kText;
  } else {
    *error = path + " is not a PBM, text, PDF or PostScript file";
    return false;
  }
  return true;
}

std::string TextToPostScript(const std::string& text, double width_points, double height_points) {
  const int columns = std::max(1, static_cast<int>((width_points - 2 * kMarginPoints) / kCharPoints));
  const int rows = std::max(1, static_cast<int>((height_points - 2 * kMarginPoints) / kLinePoints));
  std::ostringstream ps;
  ps << "%!PS\n/Courier findfont 12 scalefont setfont\n"
     << "/L { " << kMarginPoints << " exch moveto show } def\n";
  int row = 0;
  bool page_open = false;
  auto put = [&](const std::string& line) {
    if (row == rows) {
      ps << "showpage\n";
      row = 0;
    }
    page_open = true;
    double y = height_points - kMarginPoints - kLinePoints * (row + 1) + 3;
    if (!line.empty()) ps << "(" << EscapedForPostScript(line) << ") " << y << " L\n";
    ++row;
  };
  std::string line;
  auto end_line = [&] {
    do {
      put(line.substr(0, columns));
      line = line.size() > static_cast<size_t>(columns) ? line.substr(columns) : "";
    } while (!line.empty());
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') continue;
    if (c == '\n') {
      end_line();
    } else if (c == '\f') {
      if (!line.empty()) end_line();
      ps << "showpage\n";
      row = 0;
      page_open = false;
    } else if (c == '\t') {
      line.append(8 - line.size() % 8, ' ');
    } else {
      line += c;
    }
  }
  if (!line.empty()) end_line();
  if (page_open || row > 0) ps << "showpage\n";
  return ps.str();
}

bool RenderInput(const std::string& path, InputKind kind, const PageGeometry& page,
                 std::vector<PrintPage>* pages, std::string* error) {
  pages->clear();
  std::vector<PbmImage> images;
  if (kind == InputKind::kPbm) {
    if (!ReadPbmFile(path, &images, error)) return false;
    for (PbmImage& image : images) pages->push_back({std::move(image), false});
    return true;
  }
  char pattern[] = "/tmp/ovxprint-XXXXXX";
  if (!mkdtemp(pattern)) {
    *error = "cannot make a temporary folder";
    return false;
  }
  fs::path work = pattern;
  std::string source = path;
  if (kind == InputKind::kText) {
    std::string text;
    if (!ReadAll(path, &text, error)) return false;
    source = (work / "text.ps").string();
    std::ofstream(source) << TextToPostScript(text, page.width * 72.0 / page.xDpi, page.height * 72.0 / page.yDpi);
  }
  fs::path output = work / "pages.pbm";
  bool ok = RunGhostscript(source, page, kind == InputKind::kPdf, output, error);
  // Ghostscript passes over a damaged file without a page to show for it.
  if (ok && !ReadPbmFile(output.string(), &images, error)) {
    *error = "Ghostscript found no page to print in " + path;
    ok = false;
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) return false;
  for (PbmImage& image : images) pages->push_back({std::move(image), true});
  return true;
}
