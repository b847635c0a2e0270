// kelvofax-printer: the machine's fax printer as an IPP Everywhere printer, so that any
// application prints to it through CUPS or IPP; runs until SIGTERM or SIGINT.
//   kelvofax-printer [--machine DIR] [--port N] [--listen ADDRESS [--certificate FILE --key FILE]]
//                    [--socket PATH] [--admin-group GROUP]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/program_help.h"
#include "ipp/job_lookahead.h"
#include "ipp/kept_state.h"
#include "ipp/printer_application.h"
#include "ipp/spool_folder.h"
#include "ipp/stop_signals.h"
#include "platform/win/files/machine.h"

namespace {

struct Options {
  std::string machine;
  ipp::ListenAddress address;
  ipp::Access access;
};

const cli::ProgramHelp kHelp{
    "kelvofax-printer",
    {"[--machine DIR] [--port N] [--listen ADDRESS [--certificate FILE --key FILE]] [--socket PATH] "
     "[--admin-group GROUP]"},
    "Serves the fax printer of a machine as an IPP Everywhere printer, \"Print to Fax\" at "
    "ipp://localhost:8631/ipp/print, so that any program prints to it through CUPS, a print dialog "
    "or IPP: each job becomes a fax that goes to the client receiving on the machine (kelvofax), "
    "as a document printed with ovxprint does. PDF, PostScript and plain text are rendered by "
    "Ghostscript; PBM images, JPEG and PNG pictures, TIFF, BMP, PCX and DCX images are printed as "
    "ovxprint prints them, PWG "
    "and Apple raster as the printer application takes them; a document of no format of these is "
    "refused. Its web pages, with the printer's status and each user's jobs, are at "
    "http://localhost:8631/.\n\n"
    "It runs until SIGINT or SIGTERM; it first prints the printer's address, and logs on standard "
    "error. The jobs waiting or held when it stops, or is killed, are there again at its next start "
    "on the machine, under their numbers (their documents are kept in the machine folder's "
    "kelvofax-printer-spool/); the job printing at that moment ends aborted, and leaves no fax. One "
    "kelvofax-printer serves a machine at a time. While the machine has no fax printer installed, the printer is offline and its jobs "
    "wait.\n\n"
    "Anyone prints. A job is cancelled, held or released by its owner or an administrator; the "
    "printer is paused, disabled, set up, deleted or shut down, over IPP or on the web pages, by "
    "an administrator: the user it runs as, root, or a member of the --admin-group. A client "
    "over TCP is the user whose name and password it sends (HTTP Basic, checked by PAM's \"cups\" "
    "service), else \"anonymous\"; a job's name, owner and message are shown to its owner and "
    "the administrators only. Every client of the --socket is an administrator: its folder must "
    "be closed to everyone else.\n\n"
    "Listening beyond the loopback address, it offers TLS on the same port (ipps://, https://) "
    "with the certificate and key given, else a self-signed certificate made for its host name "
    "on the first run and kept in the machine folder (printer-tls/); it prints the certificate's "
    "path, which clients are to trust. Clients beyond the computer are served over TLS alone: a "
    "plain request from there is answered 426 Upgrade Required (a web page: a redirect to "
    "https://) unless it turns its connection into TLS, as CUPS' clients do; the loopback "
    "address and the --socket keep plain IPP and HTTP.",
    {},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--port N", "the port to listen on (else 8631; 0 takes a free one)"},
     {"--listen ADDRESS", "the host name or address to listen on (else localhost; * for every address)"},
     {"--socket PATH",
      "also listen on this domain socket, for the administrators (in a folder closed to others)"},
     {"--admin-group GROUP", "the members of this group are administrators too"},
     {"--certificate FILE", "the PEM certificate to offer over TLS (with --key)"},
     {"--key FILE", "the PEM private key of the --certificate"}},
};

// Leaves *port untouched on failure. "80x" fails because parsing stops at the x, and a number too
// large for long comes back as LONG_MAX, which the range check rejects.
bool ParsePort(const std::string& text, int* port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Without the empty check "" would pass as 0, which asks for a free port.
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    if (arg == "--machine") {
      options->machine = argv[++i];
    } else if (arg == "--port") {
      if (!ParsePort(argv[++i], &options->address.port)) return false;
    } else if (arg == "--listen") {
      options->address.host = argv[++i];
    } else if (arg == "--socket") {
      options->access.socket = argv[++i];
    } else if (arg == "--admin-group") {
      options->access.rights.admin_group = argv[++i];
    } else if (arg == "--certificate") {
      options->address.tls.certificate = argv[++i];
    } else if (arg == "--key") {
      options->address.tls.key = argv[++i];
    } else {
      return false;
    }
  }
  // A certificate comes with its key.
  return options->address.tls.certificate.empty() == options->address.tls.key.empty();
}

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvofax-printer: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return cli::PrintUsage(kHelp);
  // A client that hangs up must not end the printer application, nor a file size limit: a file
  // that cannot grow is a write error, as a full disk is.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  if (!win::OpenMachine(options.machine, &error)) return Fail(error);
  options.address.tls.folder = (std::filesystem::path(win::CurrentMachine().Dir()) / "printer-tls").string();
  const std::string spool_folder = ipp::SpoolFolderOf(win::CurrentMachine()).string();
  pappl_system_t* system =
      ipp::CreatePrinterApplication(options.address, options.access, spool_folder, &error);
  if (!system) return Fail(error);
  ipp::StopOnSignals(system);
  std::printf("kelvofax-printer: Print to Fax at %s\n", ipp::PrinterUri(system).c_str());
  if (ipp::IsBeyondLoopback(options.address)) {
    char host_name[256] = {};
    papplSystemGetHostName(system, host_name, sizeof host_name);
    std::printf("kelvofax-printer: TLS certificate for clients to trust: %s\n",
                ipp::CertificateFile(options.address.tls, host_name).c_str());
  }
  std::fflush(stdout);
  papplSystemRun(system);
  ipp::StopLookahead();
  ipp::StopKeepingState();
  papplSystemDelete(system);
  return 0;
}
