// kelvofax-printer: the machine's fax printer as an IPP Everywhere printer, so that any
// application prints to it through CUPS or IPP; runs until SIGTERM or SIGINT.
//   kelvofax-printer [--machine DIR] [--port N] [--listen ADDRESS]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/program_help.h"
#include "ipp/printer_application.h"
#include "ipp/stop_signals.h"
#include "platform/win/files/machine.h"

namespace {

struct Options {
  std::string machine;
  ListenAddress address;
};

const cli::ProgramHelp kHelp{
    "kelvofax-printer",
    {"[--machine DIR] [--port N] [--listen ADDRESS]"},
    "Serves the fax printer of a machine as an IPP Everywhere printer, \"Print to Fax\" at "
    "ipp://localhost:8631/ipp/print, so that any program prints to it through CUPS, a print dialog "
    "or IPP: each job becomes a fax that goes to the client receiving on the machine (kelvofax), "
    "as a document printed with ovxprint does. PDF, PostScript and plain text are rendered by "
    "Ghostscript; PBM images, JPEG and PNG pictures, TIFF, BMP, PCX and DCX images are printed as "
    "ovxprint prints them, PWG "
    "and Apple raster as the printer application takes them; a document of no format of these is "
    "refused. Its web pages, with the printer's state and jobs, are at http://localhost:8631/.\n\n"
    "It runs until SIGINT or SIGTERM, which cancel every job; it first prints the printer's "
    "address, and logs on standard error. While the machine has no fax printer installed, the printer is offline and its jobs "
    "wait.",
    {},
    {{"--machine DIR", "the machine folder (else $KELVOFAX_MACHINE, else the per-user machine)"},
     {"--port N", "the port to listen on (else 8631; 0 takes a free one)"},
     {"--listen ADDRESS", "the host name or address to listen on (else localhost; * for every address)"}},
};

bool ParsePort(const std::string& text, int* port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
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
    } else {
      return false;
    }
  }
  return true;
}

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
  pappl_system_t* system = CreatePrinterApplication(options.address, &error);
  if (!system) return Fail(error);
  std::printf("kelvofax-printer: Print to Fax at %s\n", PrinterUri(system).c_str());
  std::fflush(stdout);
  StopOnSignals(system);
  papplSystemRun(system);
  papplSystemDelete(system);
  return 0;
}
