// kelvofax: the fax client.
//   kelvofax [--machine DIR] [--headless]            the main window, receiving every fax
//   kelvofax [--machine DIR] install [--source FILE]  the install button
//   kelvofax [--machine DIR] [--quiet] bmp IN.ovx SAVE.bmp  the BMP conversion button
//   kelvofax [--machine DIR] [--quiet] tif IN.ovx SAVE.tif  the TIF conversion button
//   kelvofax [--machine DIR] export IN.ovx OUT.pdf|OUT.tif [--g3]   the fax as one PDF or TIFF
//   kelvofax [--machine DIR] view [FILE.ovx]          the viewer, on the fax folder's fax by default
//   kelvofax [--machine DIR] send FAX.ovx --to NUMBER [--wait]   the fax to the fax server
//   kelvofax [--machine DIR] jobs | cancel JOB | receive         the fax server's jobs, received faxes
//   kelvofax [--machine DIR] [--quiet] convert IN... OUT.ovx [--standard] [--paper NAME]
//                                                     images and text into one fax
#include <malloc.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/program_help.h"
#include "cli/progress_line.h"
#include "client/command_line_path.h"
#include "client/command_modules.h"
#include "client/convert_command.h"
#include "client/fax_folder.h"
#include "client/fax_server_commands.h"
#include "client/periodic_receive.h"
#include "client/unit1.h"
#include "converter/graphic/ovx_graphic.h"
#include "installer/install_state.h"
#include "pack/orv_error_codes.h"
#include "pack/orv_error_text.h"
#include "pack/orv_exceptions.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialog_script.h"
#include "platform/vcl/exceptions.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "platform/win/windows/common_dialogs.h"

namespace {

const cli::ProgramHelp kHelp{
    "kelvofax",
    {"[--machine DIR] [--headless]", "[--machine DIR] install [--source FILE]",
     "[--machine DIR] [--quiet] bmp|tif IN.ovx SAVE", "[--machine DIR] export IN.ovx OUT.pdf|OUT.tif [--g3]",
     "[--machine DIR] view [FILE.ovx]", "[--machine DIR] send FAX.ovx --to NUMBER [--wait] [SERVER OPTIONS]",
     "[--machine DIR] jobs|receive [SERVER OPTIONS]", "[--machine DIR] cancel JOB [SERVER OPTIONS]",

     "[--machine DIR] [--quiet] convert IN... OUT.ovx [--standard] [--paper NAME]"},
    "The fax client. Without a command it opens its window (none with --headless or without a "
    "display) and receives every fax printed to the machine's fax printer into its fax folder as "
    "Default.ovx, until it is closed; SIGINT and SIGTERM close it as the close box does.\n\n"
    "The commands are the window's buttons, run without a window, their dialogs answered from "
    "the command line. Paths are Windows paths of the machine (D:\\FAX\\Default.ovx) or host "
    "paths, relative to the current directory. Messages the window shows in a box are printed as "
    "\"caption: text\" lines; an error names the file it is about.\n\n"
    "send, jobs, cancel and receive talk to a HylaFAX fax server over its client protocol (TCP "
    "port 4559): the server, port and user given on the command line, else those of the section "
    "[FaxServer] of the settings file kelvofax.ini in the Windows folder (Server, Port, User, "
    "PasswordFile), else localhost and the login name. A password is taken only from a file "
    "that no one but its owner can read, or asked for on the terminal. The protocol is not "
    "encrypted: keep it on a trusted network.",
    {{"install", "installs the fax printer on the machine and makes it the default printer"},
     {"bmp IN.ovx SAVE",
      "writes each page of the fax IN.ovx as a BMP file, the save name scan.bmp as scan1.bmp, "
      "scan2.bmp ..., printing the name of each file written; on a terminal a line shows the page "
      "being written"},
     {"tif IN.ovx SAVE", "the same with TIFF files"},
     {"export IN.ovx OUT.pdf|OUT.tif",
      "writes the fax IN.ovx as one PDF (a Group 4 image a page) or one multi-page TIFF (Group 4), "
      "the kind after OUT's extension"},
     {"view [FILE.ovx]",
      "opens the fax viewer on FILE.ovx, else on the fax folder's Default.ovx, offering each new fax "
      "that arrives there"},
     {"send FAX.ovx --to NUMBER",
      "sends the fax FAX.ovx through the fax server to NUMBER, its pages as they are (the Group 3 "
      "TIFF Class F that export writes), and prints the job's id"},
     {"jobs", "lists your jobs on the fax server: id, state, number, pages sent of all, the server's status"},
     {"cancel JOB", "stops the job JOB, or removes it from the list once it has ended"},
     {"receive",
      "fetches the faxes the server received since the last time into the fax folder, each as an "
      "OVX file of its own (named after the server's file, never replacing another), printing "
      "each file written"},
     {"convert IN... OUT.ovx",
      "writes the pages of the files IN (TIFF, PCX, DCX, BMP or plain text) into the one fax OUT.ovx, "
      "in order: fax pages bit for bit, other pictures scaled to the fax's resolution, fitted to its "
      "width and dithered, text as ovxprint prints it; on a terminal a line shows the page being "
      "written. An input that cannot be read is one line naming it, and no fax is written"}},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--headless", "receives without a window"},
     {"--source FILE",
      "install on Windows 9x: the Windows setup cabinet the installer asks for (on a machine made "
      "by winmachine D:\\WIN98\\WIN98_13.CAB on 98, D:\\WIN9X\\BASE4.CAB on Me)"},
     {"-q, --quiet", "bmp, tif, convert, send --wait: no progress line on the terminal"},
     {"--g3", "export to TIFF: Group 3 in the Class F form that fax servers take, instead of Group 4"},
     {"--receive-every SECONDS",
      "the client: also fetches the fax server's received faxes every SECONDS, as receive does"},
     {"--to NUMBER", "send: the number to send the fax to, as the server's dial rules take it"},
     {"--wait",
      "send: follows the job until it ends (on a terminal a line shows its progress); exits 1 with "
      "the server's reason when it failed"},
     {"--server HOST[:PORT]",
      "server options: the fax server (else the settings' Server and Port, else localhost:4559)"},
     {"--user NAME", "server options: the user to log in as (else the settings' User, else the login name)"},
     {"--password-file FILE",
      "server options: the file holding the password, where the server asks one; it must be "
      "readable by its owner alone (else the settings' PasswordFile, else a prompt on the terminal)"},
     {"--timeout SECONDS", "server options: how long to wait for any answer of the server (30)"},
     {"--standard", "convert: standard resolution (98 lines an inch) instead of fine (196)"},
     {"--paper NAME",
      "convert: pages of this paper (Letter, Letter Small, Ledger, Legal, Statement, A4, A4 Small), "
      "larger pictures fitted into it; without it pages are as long as their pictures"}},
};

struct Options {
  std::string machine;
  bool headless = false;
  std::vector<std::string> action;  // empty: the client itself
  std::string source;
  cli::Verbosity verbosity = cli::Verbosity::Normal;
  bool g3 = false;        // export: a Group 3 TIFF
  int receive_every = 0;  // the client: seconds between fetches of received faxes, 0 for none
  std::string to;         // send: the number
  WaitForJob wait = WaitForJob::No;
  FaxServerOptions server;
  bool server_given = false;  // any of the server options
  bool standard = false;      // convert
  std::string paper;          // convert
};

// A whole number of seconds from 1 to a day; 0 for anything else.
int ParseSeconds(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 86400 ? value : 0;
}

bool IsFaxServerCommand(const std::vector<std::string>& action) {
  return !action.empty() &&
         (action[0] == "send" || action[0] == "jobs" || action[0] == "cancel" || action[0] == "receive");
}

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
    } else if (arg == "--g3") {
      options->g3 = true;
    } else if (arg == "--receive-every" && i + 1 < argc) {
      if ((options->receive_every = ParseSeconds(argv[++i])) == 0) return false;
    } else if (arg == "--to" && i + 1 < argc) {
      options->to = argv[++i];
      if (options->to.empty()) return false;
    } else if (arg == "--wait") {
      options->wait = WaitForJob::Yes;
    } else if ((arg == "--server" || arg == "--user" || arg == "--password-file") && i + 1 < argc) {
      std::string& value = arg == "--server" ? options->server.server
                           : arg == "--user" ? options->server.user
                                             : options->server.password_file;
      value = argv[++i];
      if (value.empty()) return false;
      options->server_given = true;
    } else if (arg == "--timeout" && i + 1 < argc) {
      int seconds = ParseSeconds(argv[++i]);
      if (seconds == 0) return false;
      options->server.timeout = std::chrono::seconds(seconds);
      options->server_given = true;
    } else if (arg == "--standard") {
      options->standard = true;
    } else if (arg == "--paper" && i + 1 < argc) {
      options->paper = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      options->action.push_back(arg);
    }
  }
  const std::vector<std::string>& action = options->action;
  if (options->g3 && (action.empty() || action[0] != "export")) return false;
  const bool send = !action.empty() && action[0] == "send";
  if (send != !options->to.empty() || (options->wait == WaitForJob::Yes && !send)) return false;
  if (options->server_given && !IsFaxServerCommand(action)) return false;
  if (options->receive_every && !action.empty()) return false;
  bool convert = !action.empty() && action[0] == "convert";
  if ((options->standard || !options->paper.empty()) && !convert) return false;
  if (convert) return action.size() >= 3 && options->source.empty();
  if (action.empty()) return options->source.empty();
  if (action[0] == "install") return action.size() == 1;
  if (!options->source.empty()) return false;
  if (action[0] == "view") return action.size() <= 2;
  if (action[0] == "send" || action[0] == "cancel") return action.size() == 2;
  if (action[0] == "jobs" || action[0] == "receive") return action.size() == 1;
  return (action[0] == "bmp" || action[0] == "tif" || action[0] == "export") && action.size() == 3;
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
  int written = 0;
  form.OnPageFileStarted = [&](const std::string& name, int page, int pages) {
    page_file = win::ResolveWinPath(name).host;
    progress.Show("writing page " + std::to_string(page) + " of " + std::to_string(pages));
  };
  form.OnPageFileWritten = [&](const std::string& name) {
    progress.Clear();
    ++written;
    std::printf("%s\n", win::ResolveWinPath(name).host.c_str());
    std::fflush(stdout);
  };
  try {
    if (options.action[0] == "bmp") {
      form.Button2Click(&form);
    } else {
      form.Button3Click(&form);
    }
    // A dialog that refused its answer ended the conversion before any page.
    return written > 0 ? 0 : 1;
  } catch (const std::exception& error) {
    progress.Clear();
    std::fprintf(stderr, "kelvofax: %s: %s\n", FileOfFailure(error, fax, page_file).c_str(),
                 MessageOf(error).c_str());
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
    // An install that ends in an error dialog failed.
    return InstallOutcome == ecOK || InstallOutcome == ecUniAlreadyInstalled ? 0 : 1;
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
  } else if (error = ExportFaxModule(CommandLinePath(in), out_path.host,
                                     options.g3 ? FaxCoding::Group3 : FaxCoding::Group4);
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
    std::fprintf(stderr, "kelvofax: %s, receiving without a window\n",
                 Application->NoWindowsReason().c_str());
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
  std::optional<PeriodicReceive> receiving;
  if (options.receive_every) {
    std::vector<std::string> receive;
    if (!options.machine.empty()) receive = {"--machine", options.machine};
    receive.push_back("receive");
    receiving.emplace(receive, std::chrono::seconds(options.receive_every));
  }
  Application->Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is a write error, as a full disk is, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A conversion takes and gives back the same page-sized blocks for every page: kept in the
  // heap they are used again, where fresh ones from the kernel cost a fault for every 4 KB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return cli::PrintUsage(kHelp);
  std::string error;
  if (!win::OpenMachine(options.machine, &error)) {
    std::fprintf(stderr, "kelvofax: %s\n", error.c_str());
    return 1;
  }
  RegisterForm1Classes();
  RegisterOvxGraphic();
  if (options.action.empty()) return RunClient(options);
  if (options.action[0] == "export") return RunExport(options);
  if (options.action[0] == "send")
    return RunSend(CommandLinePath(options.action[1]), options.action[1], options.to, options.server,
                   options.wait, options.verbosity);
  if (options.action[0] == "jobs") return RunJobs(options.server);
  if (options.action[0] == "cancel") return RunCancel(options.action[1], options.server);
  if (options.action[0] == "receive") return RunReceive(options.server);
  if (options.action[0] == "convert") {
    return RunConvertCommand(
        {{options.action.begin() + 1, options.action.end()}, options.standard, options.paper},
        options.verbosity);
  }
  if (options.action[0] == "view") {
    // Without a file, the fax folder's last fax, and every one that arrives after it.
    if (options.action.size() == 2)
      return RunViewerModule(CommandLinePath(options.action[1]), FollowFile::No);
    return RunViewerModule(FaxFolderDefaultOvx(), FollowFile::Yes);
  }
  return RunAction(options);
}
