// ovxprint: prints PBM, text, PDF and PostScript files as one document on the fax printer.
//   ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] [--title NAME] FILE...
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
  std::vector<std::string> files;
};

int Usage() {
  std::fprintf(stderr,
               "usage: ovxprint [--machine DIR] [--landscape] [--standard] [--paper NAME] "
               "[--title NAME] FILE...\n");
  return 2;
}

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

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return Usage();
  std::vector<InputKind> kinds(options.files.size());
  std::string error;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (!DetectInput(options.files[i], &kinds[i], &error)) return Fail(error);
  }
  if (!win::OpenMachine(options.machine, &error)) return Fail(error);
  std::unique_ptr<FaxDocument> document =
      FaxDocument::Open({options.paper, options.landscape, options.standard}, &error);
  if (!document) return Fail(error);
  std::vector<PrintPage> pages;
  for (size_t i = 0; i < options.files.size(); ++i) {
    std::vector<PrintPage> file_pages;
    if (!RenderInput(options.files[i], kinds[i], document->Geometry(), &file_pages, &error)) return Fail(error);
    for (PrintPage& page : file_pages) pages.push_back(std::move(page));
  }

  std::signal(SIGINT, Cancel);
  std::string title = options.title.empty() ? win::WinFileNameOf(options.files[0]) : options.title;
  // The spooler's names are ANSI.
  if (!document->Start(win::Utf8ToAnsi(title), AbortProc, &error)) return Fail(error);
  for (const PrintPage& page : pages) {
    if (!document->Print(page, &error)) return Fail(error);
  }
  if (!document->End(&error)) return Fail(error);
  std::printf("ovxprint: %zu page%s of \"%s\" printed to the fax printer\n", pages.size(),
              pages.size() == 1 ? "" : "s", title.c_str());
  return 0;
}
