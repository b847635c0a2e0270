// kelvofax: the fax client.
//   kelvofax [--machine DIR] [--headless]            the main window, receiving every fax
//   kelvofax [--machine DIR] install [--source FILE]  the install button
//   kelvofax [--machine DIR] bmp IN.ovx SAVE.bmp      the BMP conversion button
//   kelvofax [--machine DIR] tif IN.ovx SAVE.tif      the TIF conversion button
//   kelvofax [--machine DIR] export IN.ovx OUT.pdf|OUT.tif [--g3]   the fax as one PDF or TIFF
//   kelvofax [--machine DIR] view [FILE.ovx]          the viewer, on the fax folder's fax by default
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "client/core/orv_error_text.h"
#include "client/fax_folder.h"
#include "client/unit1.h"
#include "driver/ovxgen_exports.h"
#include "export/fax_export.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/code_page.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/machine.h"
#include "platform/win/win_path.h"
#include "viewer/run_viewer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kelvofax [--machine DIR] [--headless]\n"
               "       kelvofax [--machine DIR] install [--source FILE]\n"
               "       kelvofax [--machine DIR] bmp|tif IN.ovx SAVE\n"
               "       kelvofax [--machine DIR] export IN.ovx OUT.pdf|OUT.tif [--g3]\n"
               "       kelvofax [--machine DIR] view [FILE.ovx]\n");
  return 2;
}

struct Options {
  std::string machine;
  bool headless = false;
  std::vector<std::string> action;  // empty: the client itself
  std::string source;
  bool g3 = false;  // export: a Group 3 TIFF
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
    } else if (arg == "--g3") {
      options->g3 = true;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      options->action.push_back(arg);
    }
  }
  const std::vector<std::string>& action = options->action;
  if (options->g3 && (action.empty() || action[0] != "export")) return false;
  if (action.empty()) return options->source.empty();
  if (action[0] == "install") return action.size() == 1;
  if (!options->source.empty()) return false;
  if (action[0] == "view") return action.size() <= 2;
  return (action[0] == "bmp" || action[0] == "tif" || action[0] == "export") && action.size() == 3;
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

// One action of the main window, headless, its dialogs answered from the command line.
int RunAction(const Options& options) {
  Application->Initialize(TUserInterface::Headless);
  Application->Title = kApplicationTitle;
  try {
    auto owned = std::make_unique<TForm1>(nullptr, TForm1Use::Action);
    TForm1& form = *owned;
    if (options.action[0] == "install") {
      // The 9x installer's prompt for the Windows setup files.
      if (!options.source.empty()) win::SetOpenFileAnswers({CommandLinePath(options.source)});
      form.SpeedButton1Click(&form);
      return 0;
    }
    PushDialogAnswer(CommandLinePath(options.action[1]));
    PushDialogAnswer(CommandLinePath(options.action[2]));
    form.OnPageFileWritten = [](const std::string& name) {
      std::printf("%s\n", win::ResolveWinPath(name).host.c_str());
    };
    if (options.action[0] == "bmp") {
      form.Button2Click(&form);
    } else {
      form.Button3Click(&form);
    }
    return 0;
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return 1;
  }
}

// The fax as one PDF or TIFF file; a one-line error and no file when a page cannot be had.
int RunExport(const Options& options) {
  const std::string& in = options.action[1];
  const std::string& out = options.action[2];
  std::string error;
  std::optional<ExportFormat> format = ExportFormatOf(out);
  win::ResolvedPath out_path = win::ResolveWinPath(CommandLinePath(out));
  if (!format) {
    error = out + " is not named .pdf, .tif or .tiff";
  } else if (options.g3 && *format == ExportFormat::Pdf) {
    error = "--g3 is for TIFF files; a PDF's pages are Group 4";
  } else if (out_path.error != 0) {
    error = "cannot write " + out + ": " + ErrorText(-out_path.error);
  } else if (error = ExportFax(CommandLinePath(in), out_path.host, options.g3 ? FaxCoding::Group3 : FaxCoding::Group4);
             !error.empty()) {
    error = in + ": " + error;
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "kelvofax: %s\n", error.c_str());
  return 1;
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
  Options options;
  if (!ParseOptions(argc, argv, &options)) return Usage();
  std::string error;
  if (!win::OpenMachine(options.machine, &error)) {
    std::fprintf(stderr, "kelvofax: %s\n", error.c_str());
    return 1;
  }
  // The installer's last step loads the driver it installed; on 9x that is this driver.
  RegisterOvxgenDriver();
  RegisterForm1Classes();
  if (options.action.empty()) return RunClient(options);
  if (options.action[0] == "export") return RunExport(options);
  if (options.action[0] == "view") {
    // Without a file, the fax folder's last fax, and every one that arrives after it.
    if (options.action.size() == 2) return RunViewer(CommandLinePath(options.action[1]), FollowFile::No);
    return RunViewer(FaxFolderDefaultOvx(), FollowFile::Yes);
  }
  return RunAction(options);
}
