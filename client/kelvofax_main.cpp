// kelvofax: the fax client.
//   kelvofax [--machine DIR] [--headless]            the main window, receiving every fax
//   kelvofax [--machine DIR] install [--source FILE]  the install button
//   kelvofax [--machine DIR] [--quiet] bmp IN.ovx SAVE.bmp  the BMP conversion button
//   kelvofax [--machine DIR] [--quiet] tif IN.ovx SAVE.tif  the TIF conversion button
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/program_help.h"
#include "cli/progress_line.h"
#include "client/unit1.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/files/code_page.h"
#include "platform/win/windows/common_dialogs.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace {

const cli::ProgramHelp kHelp{
    "kelvofax",
    {"[--machine DIR] [--headless]", "[--machine DIR] install [--source FILE]",
     "[--machine DIR] [--quiet] bmp|tif IN.ovx SAVE"},
    "The fax client. Without a command it opens its window (none with --headless or without a "
    "display) and receives every fax printed to the machine's fax printer into its fax folder as "
    "Default.ovx, until it is closed; SIGINT and SIGTERM close it as the close box does.\n\n"
    "The commands are the window's buttons, run without a window, their dialogs answered from "
    "the command line. Paths are Windows paths of the machine (D:\\FAX\\Default.ovx) or host "
    "paths, relative to the current directory. Messages the window shows in a box are printed as "
    "\"caption: text\" lines; an error names the file it is about.",
    {{"install", "installs the fax printer on the machine and makes it the default printer"},
     {"bmp IN.ovx SAVE",
      "writes each page of the fax IN.ovx as a BMP file, the save name scan.bmp as scan1.bmp, "
      "scan2.bmp ..., printing the name of each file written; on a terminal a line shows the page "
      "being written"},
     {"tif IN.ovx SAVE", "the same with TIFF files"}},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--headless", "receives without a window"},
     {"--source FILE",
      "install on Windows 9x: the Windows setup cabinet the installer asks for (on a machine made "
      "by winmachine D:\\WIN98\\WIN98_13.CAB on 98, D:\\WIN9X\\BASE4.CAB on Me)"},
     {"-q, --quiet", "bmp, tif: no progress line on the terminal"}},
};

struct Options {
  std::string machine;
  bool headless = false;
  std::vector<std::string> action;  // empty: the client itself
  std::string source;
  cli::Verbosity verbosity = cli::Verbosity::Normal;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--machine" && i + 1 < argc) {
      options->machine = argv[++i];
    } else if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--source" && i + 1 < argc) {
      options->source = argv[++i];
    } else if (arg == "--quiet" || arg == "-q") {
      options->verbosity = cli::Verbosity::Quiet;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      options->action.push_back(arg);
    }
  }
  const std::vector<std::string>& action = options->action;
  if (action.empty()) return options->source.empty();
  if (action[0] == "install") return action.size() == 1;
  return (action[0] == "bmp" || action[0] == "tif") && action.size() == 3 && options->source.empty();
}

// A path from the command line as the dialogs take it, in the ANSI code page: a Windows path
// (with a drive, or from a drive's root) as given; anything else is a host path, relative to the
// directory the command was started in.
std::string CommandLinePath(const std::string& arg) {
  bool windows = (arg.size() >= 2 && arg[1] == ':') || (!arg.empty() && arg[0] == '\\');
  if (windows || arg.empty()) return win::Utf8ToAnsi(arg);
  std::error_code ec;
  return win::Utf8ToAnsi(std::filesystem::absolute(arg, ec).string());
}

// The file a failed conversion is about: the fax until a page file is being written; then that
// page file, unless the fax itself is broken (in its format, or ending too soon).
std::string FileOfFailure(const std::exception& error, const std::string& fax, const std::string& page_file) {
  bool broken_fax = dynamic_cast<const EFax*>(&error) || CodeOfException(error) == ecDiskRead;
  return page_file.empty() || broken_fax ? fax : page_file;
}

std::string MessageOf(const std::exception& error) {
  const auto* library_error = dynamic_cast<const Exception*>(&error);
  return win::AnsiToUtf8(library_error ? library_error->Message : error.what());
}

// One of the conversion buttons, its dialogs answered by the fax and the save name; the name of
// each page file written on stdout, the page being written on a terminal.
int RunConversion(TForm1& form, const Options& options) {
  const std::string& fax = options.action[1];
  PushDialogAnswer(CommandLinePath(fax));
  PushDialogAnswer(CommandLinePath(options.action[2]));
  cli::ProgressLine progress(options.verbosity);
  std::string page_file;
  form.OnPageFileStarted = [&](const std::string& name, int page, int pages) {
    page_file = win::ResolveWinPath(name).host;
    progress.Show("writing page " + std::to_string(page) + " of " + std::to_string(pages));
  };
  form.OnPageFileWritten = [&](const std::string& name) {
    progress.Clear();
    std::printf("%s\n", win::ResolveWinPath(name).host.c_str());
    std::fflush(stdout);
  };
  try {
    if (options.action[0] == "bmp") {
      form.Button2Click(&form);
    } else {
      form.Button3Click(&form);
    }
    return 0;
  } catch (const std::exception& error) {
    progress.Clear();
    std::fprintf(stderr, "kelvofax: %s: %s\n", FileOfFailure(error, fax, page_file).c_str(), MessageOf(error).c_str());
    return 1;
  }
}

// One action of the main window, headless, its dialogs answered from the command line.
int RunAction(const Options& options) {
  Application->Initialize(TUserInterface::Headless);
  Application->Title = kApplicationTitle;
  try {
    auto owned = std::make_unique<TForm1>(nullptr, TForm1Use::Action);
    TForm1& form = *owned;
    if (options.action[0] != "install") return RunConversion(form, options);
    // The 9x installer's prompt for the Windows setup files.
    if (!options.source.empty()) win::SetOpenFileAnswers({CommandLinePath(options.source)});
    form.SpeedButton1Click(&form);
    return 0;
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return 1;
  }
}

int RunClient(const Options& options) {
  Application->Initialize(options.headless ? TUserInterface::Headless : TUserInterface::Automatic);
  if (!options.headless && !Application->ShowsWindows()) {
    std::fprintf(stderr, "kelvofax: no display to open (DISPLAY), receiving without a window\n");
  }
  Application->Title = kApplicationTitle;
  TApplication::CloseMainFormOnSignal(SIGINT);
  TApplication::CloseMainFormOnSignal(SIGTERM);
  try {
    Application->CreateForm(Form1);
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return 1;
  }
  Application->Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return cli::PrintUsage(kHelp);
  std::string error;
  if (!win::OpenMachine(options.machine, &error)) {
    std::fprintf(stderr, "kelvofax: %s\n", error.c_str());
    return 1;
  }
  RegisterForm1Classes();
  return options.action.empty() ? RunClient(options) : RunAction(options);
}
