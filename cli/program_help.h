// What a program says of itself: --help on stdout, the usage on stderr for a bad command line,
// --version. One table per program, so the help, the usage and the manual page made from the
// help (help2man) never disagree.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// One line of the help: an option or a command as it is written, and what it does.
struct HelpEntry {
  std::string name;  // "--machine DIR", "install"
  std::string text;
};

struct ProgramHelp {
  std::string program;             // "kelvofax"
  std::vector<std::string> usage;  // the forms of its command line, after the program's name
  std::string description;         // paragraphs, separated by an empty line
  std::vector<HelpEntry> commands;
  std::vector<HelpEntry> options;  // without --help and --version, which every program has
};

// The product's version, one for every program of the build ("2.5.0").
const char* ProductVersion();

// The help text: usage, description, commands, options, each entry on its own lines.
std::string HelpText(const ProgramHelp& help);

// Prints the usage and a pointer to --help on stderr; returns 2, the status of a bad command line.
int PrintUsage(const ProgramHelp& help);

// Answers --help or --version when the command line has one before any "--"; returns the exit
// status then (0), and nothing when neither was asked.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& help);

}  // namespace cli
