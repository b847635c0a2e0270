// ovxprint: prints PBM, text, PDF, PostScript, picture (JPEG, PNG) and image (TIFF, BMP, PCX, DCX)
// files as one document on the fax printer.
//   ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME]
//            [--timeout SECONDS] [--quiet] FILE...
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/program_help.h"
#include "cli/progress_line.h"
#include "converter/print_images.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "printing/fax_document.h"
#include "printing/print_input.h"

namespace {

volatile std::sig_atomic_t cancelled = 0;
// Set while the document starts: GDI asks the abort procedure then only while it waits for
// another document on the fax printer.
bool starting = false;

void Cancel(int) { cancelled = 1; }

// Ctrl-C, a hang-up or a polite kill cancel the job, so that no half fax is left.
void CancelOnSignals() {
  struct sigaction action {};
  action.sa_handler = Cancel;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// The application's abort procedure: a signal cancels the job, also while it waits to start.
BOOL AbortProc(HDC, int) {
  if (starting) {
    starting = false;
    std::fprintf(stderr, "ovxprint: waiting for the fax printer, another document is printing\n");
  }
  return cancelled ? FALSE : TRUE;
}

// Each page printed as soon as it is rendered, the page of its file shown on a terminal. The
// document starts with its first page, so that input that cannot be rendered leaves the fax
// before it alone.
class DocumentPages : public printing::PageSink {
 public:
  DocumentPages(printing::FaxDocument& document, const std::string& title, cli::ProgressLine& progress)
      : document_(document), title_(title), progress_(progress) {}

  void StartFile(const std::string& file) {
    file_ = file;
    file_pages_ = 0;
    progress_.Show("rendering " + file);
  }
  bool Take(const printing::PrintPage& page, std::string* error) override {
    if (count_ == 0 && !Start(error)) return false;
    progress_.Show("printing page " + std::to_string(++file_pages_) + " of " + file_);
    if (!document_.Print(page, error)) return false;
    ++count_;
    return true;
  }
  void Warn(const std::string& line) override {
    progress_.Clear();
    std::fprintf(stderr, "ovxprint: warning: %s\n", line.c_str());
  }
  bool Cancelled() override { return cancelled; }
  size_t Count() const { return count_; }

 private:
  // A line saying that the document waits for the printer stands on a line of its own.
  bool Start(std::string* error) {
    progress_.Clear();
    starting = true;
    // The spooler's names are ANSI.
    bool started = document_.Start(win::Utf8ToAnsi(title_), AbortProc, error);
    starting = false;
    return started;
  }

  printing::FaxDocument& document_;
  const std::string title_;
  cli::ProgressLine& progress_;
  std::string file_;
  size_t file_pages_ = 0;
  size_t count_ = 0;
};

struct Options {
  std::string machine;
  bool landscape = false;
  bool standard = false;
  std::string paper = "Letter";
  std::string title;
  printing::RenderOptions render;
  cli::Verbosity verbosity = cli::Verbosity::Normal;
  std::vector<std::string> files;
};

const cli::ProgramHelp kHelp{
    "ovxprint",
    {"[--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME] [--timeout SECONDS] [--quiet] "
     "FILE..."},
    "Prints PBM images (P1 or P4, each image a page), plain text (Courier 12 pt, 10 characters "
    "an inch), PDF and PostScript files, JPEG and PNG pictures (each fitted onto a page, its "
    "colours and greys made black and white by error diffusion), and TIFF, BMP, PCX and DCX images "
    "(each page as kelvofax convert --paper puts it on a fax page) as one document on the fax "
    "printer of a machine: its "
    "default printer when that is the fax printer, else the first fax printer it has. The fax "
    "goes to the client receiving on the machine (kelvofax), which keeps it in its fax folder; "
    "when no client takes it, it stays in C:\\DEFAULT.OVX and ovxprint ends with status 1, as it "
    "does when the fax cannot be written and when the client cannot put it into its fax folder "
    "(it then keeps the fax under a name of its own). A document has at most 65535 pages.\n\n"
    "Each page is printed as soon as it is rendered, one page in memory at a time; a PBM image "
    "larger than the page is cut to it. A file that cannot be printed ends the document without "
    "a fax, with one line that names the file and says why.\n\n"
    "The fax printer prints one document at a time: a document that has to wait for another one "
    "says so. Ctrl-C (or SIGTERM, SIGHUP) cancels the document, also while it waits, and leaves "
    "no fax behind. On a terminal a line shows the page being printed.",
    {},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--landscape", "turns the pages to landscape"},
     {"--standard", "standard resolution, 98 lines an inch (else fine, 196)"},
     {"--paper NAME",
      "the paper: Letter (the default), Letter Small, Ledger, Legal, Statement, A4 or A4 Small"},
     {"--title NAME", "the document's name for the spooler (else the first file's name)"},
     {"--timeout SECONDS",
      "the longest the rendering of one file may take, its pages' printing included (180 unless given)"},
     {"-q, --quiet", "no progress line on the terminal"}},
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--machine" && has_value) {
      options->machine = argv[++i];
    } else if (arg == "--paper" && has_value) {
      options->paper = argv[++i];
    } else if (arg == "--title" && has_value) {
      options->title = argv[++i];
    } else if (arg == "--timeout" && has_value) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(seconds > 0 && seconds < 1e6)) return false;
      options->render.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    } else if (arg == "--landscape") {
      options->landscape = true;
    } else if (arg == "--standard") {
      options->standard = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options->verbosity = cli::Verbosity::Quiet;
    } else if (arg == "--") {
      for (++i; i < argc; ++i) options->files.push_back(argv[i]);
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      options->files.push_back(arg);
    }
  }
  return !options->files.empty();
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "ovxprint: %s\n", message.c_str());
  return 1;
}

// Renders the files and prints them as one document named `title`, showing on a terminal what
// it is doing; the number of pages printed, or nothing with the error.
// What a file is: one of the printing road's inputs, or (none) an image the fax converter reads.
using FileKind = std::optional<printing::InputKind>;

// Renders one file's pages into `pages`, as its kind is rendered.
bool RenderFile(const std::string& file, const FileKind& kind, const printing::PageGeometry& geometry,
                const printing::RenderOptions& render, printing::PageSink& pages, std::string* error) {
  if (!kind) return converter::RenderImageFile(file, geometry, pages, error);
  return printing::RenderInput(file, *kind, geometry, render, pages, error);
}

std::optional<size_t> PrintFiles(const Options& options, const std::vector<FileKind>& kinds,
                                 const std::string& title, std::string* error) {
  std::unique_ptr<printing::FaxDocument> document =
      printing::FaxDocument::Open({options.paper, options.landscape, options.standard}, error);
  if (!document) return std::nullopt;
  CancelOnSignals();
  cli::ProgressLine progress(options.verbosity);
  DocumentPages pages(*document, title, progress);
  for (size_t i = 0; i < options.files.size(); ++i) {
    pages.StartFile(options.files[i]);
    if (!RenderFile(options.files[i], kinds[i], document->Geometry(), options.render, pages, error)) {
      document->Abort();
      return std::nullopt;
    }
  }
  if (!document->End(error)) return std::nullopt;
  return pages.Count();
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is a full disk to the driver, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return cli::PrintUsage(kHelp);
  std::vector<FileKind> kinds(options.files.size());
  std::string error;
  for (size_t i = 0; i < options.files.size(); ++i) {
    std::string start;
    if (!printing::ReadInputStart(options.files[i], &start, &error)) return Fail(error);
    if (converter::IsImageStart(start)) continue;
    printing::InputKind kind;
    if (!printing::DetectInput(options.files[i], start, &kind, &error)) return Fail(error);
    kinds[i] = kind;
  }
  if (!win::OpenMachine(options.machine, &error)) return Fail(error);
  const std::string title = options.title.empty() ? win::WinFileNameOf(options.files[0]) : options.title;
  std::optional<size_t> pages = PrintFiles(options, kinds, title, &error);
  if (!pages) return Fail(error);
  std::printf("ovxprint: %zu page%s of \"%s\" printed to the fax printer\n", *pages, *pages == 1 ? "" : "s",
              title.c_str());
  return 0;
}
