// ovxprint: prints PBM, text, PDF and PostScript files as one document on the fax printer.
//   ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME] [--quiet] FILE...
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/program_help.h"
#include "cli/progress_line.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "printing/fax_document.h"
#include "printing/print_input.h"

namespace {

volatile std::sig_atomic_t cancelled = 0;

void Cancel(int) { cancelled = 1; }

// The application's abort procedure: Ctrl-C cancels the job.
BOOL AbortProc(HDC, int) { return cancelled ? FALSE : TRUE; }

struct Options {
  std::string machine;
  bool landscape = false;
  bool standard = false;
  std::string paper = "Letter";
  std::string title;
  cli::Verbosity verbosity = cli::Verbosity::Normal;
  std::vector<std::string> files;
};

const cli::ProgramHelp kHelp{
    "ovxprint",
    {"[--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME] [--quiet] FILE..."},
    "Prints PBM images (P1 or P4, each image a page), plain text (Courier 12 pt, 10 characters "
    "an inch), PDF and PostScript files as one document on the fax printer of a machine: its "
    "default printer when that is the fax printer, else the first fax printer it has. The fax "
    "goes to the client receiving on the machine (kelvofax), which keeps it in its fax folder.\n\n"
    "Ctrl-C cancels the document and leaves no fax behind. On a terminal a line shows the page "
    "being printed.",
    {},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--landscape", "turns the pages to landscape"},
     {"--standard", "standard resolution, 98 lines an inch (else fine, 196)"},
     {"--paper NAME", "the paper: Letter (the default), Letter Small, Ledger, Legal, Statement, A4 or A4 Small"},
     {"--title NAME", "the document's name for the spooler (else the first file's name)"},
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
std::optional<size_t> PrintFiles(const Options& options, const std::vector<InputKind>& kinds,
                                 const std::string& title, std::string* error) {
  std::unique_ptr<FaxDocument> document =
      FaxDocument::Open({options.paper, options.landscape, options.standard}, error);
  if (!document) return std::nullopt;
  cli::ProgressLine progress(options.verbosity);
  std::vector<PrintPage> pages;
  for (size_t i = 0; i < options.files.size(); ++i) {
    progress.Show("rendering " + options.files[i]);
    std::vector<PrintPage> file_pages;
    if (!RenderInput(options.files[i], kinds[i], document->Geometry(), &file_pages, error)) return std::nullopt;
    for (PrintPage& page : file_pages) pages.push_back(std::move(page));
  }

  std::signal(SIGINT, Cancel);
  // The spooler's names are ANSI.
  if (!document->Start(win::Utf8ToAnsi(title), AbortProc, error)) return std::nullopt;
  for (size_t i = 0; i < pages.size(); ++i) {
    progress.Show("printing page " + std::to_string(i + 1) + " of " + std::to_string(pages.size()));
    if (!document->Print(pages[i], error)) return std::nullopt;
  }
  if (!document->End(error)) return std::nullopt;
  return pages.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return cli::PrintUsage(kHelp);
  std::vector<InputKind> kinds(options.files.size());
  std::string error;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (!DetectInput(options.files[i], &kinds[i], &error)) return Fail(error);
  }
  if (!win::OpenMachine(options.machine, &error)) return Fail(error);
  const std::string title = options.title.empty() ? win::WinFileNameOf(options.files[0]) : options.title;
  std::optional<size_t> pages = PrintFiles(options, kinds, title, &error);
  if (!pages) return Fail(error);
  std::printf("ovxprint: %zu page%s of \"%s\" printed to the fax printer\n", *pages, *pages == 1 ? "" : "s",
              title.c_str());
  return 0;
}
