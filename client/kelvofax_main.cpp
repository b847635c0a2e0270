// kelvofax: the fax client.
//   kelvofax [--machine DIR] [--headless]            the main window, receiving every fax
//   kelvofax [--machine DIR] install [--source FILE]  the install button
//   kelvofax [--machine DIR] bmp IN.ovx SAVE.bmp      the BMP conversion button
//   kelvofax [--machine DIR] tif IN.ovx SAVE.tif      the TIF conversion button
#include <malloc.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "client/unit1.h"
#include "driver/ovxgen_exports.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/code_page.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/machine.h"
#include "platform/win/win_path.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kelvofax [--machine DIR] [--headless]\n"
               "       kelvofax [--machine DIR] install [--source FILE]\n"
               "       kelvofax [--machine DIR] bmp|tif IN.ovx SAVE\n");
  return 2;
}

struct Options {
  std::string machine;
  bool headless = false;
  std::vector<std::string> action;  // empty: the client itself
  std::string source;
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
  // A conversion takes and gives back the same page-sized blocks for every page: kept in the
  // heap they are used again, where fresh ones from the kernel cost a fault for every 4 KB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
  return options.action.empty() ? RunClient(options) : RunAction(options);
}
