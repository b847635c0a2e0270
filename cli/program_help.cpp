/*
 * Lays out and prints what a program says of itself, from the one ProgramHelp table its caller
 * passes in. HelpText starts with the usage lines, wraps the description's paragraphs to the full
 * width, then sets commands and options in two columns. PrintUsage shares the usage lines with it,
 * so both list the same forms. AppendWrapped can't see where the current line stands, so its
 * callers pass the column they have already filled.
 */
#include "cli/program_help.h"

#include <cstdio>
#include <sstream>

namespace cli {

namespace {

constexpr size_t kLineWidth = 79;
// Where the text of an option or a command starts; a longer name has its text on the next line.
constexpr size_t kTextColumn = 24;

// Appends `text` word by word from `column` of the current line, going on to new lines that
// start `indent` spaces in, so no line is wider than kLineWidth.
void AppendWrapped(std::string& out, const std::string& text, size_t column, size_t indent) {
  // Splitting at white space means that line breaks and repeated spaces in the text come out as a
  // single space.
  std::istringstream words(text);
  bool first = true;
  for (std::string word; words >> word; first = false) {
    // The 1 is the space before the word. From column 70 a word of 8 letters ends at 79 and fits;
    // one of 9 moves to the next line. The first word stays put even when too wide, which avoids
    // an empty line.
    if (!first && column + 1 + word.size() > kLineWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  out += '\n';
}

void AppendEntries(std::string& out, const std::string& heading, const std::vector<HelpEntry>& entries) {
  out += "\n" + heading + ":\n";
  for (const HelpEntry& entry : entries) {
    std::string name = "  " + entry.name;
    // Keeps two spaces between name and text, and the subtraction below from going under zero.
    // With its indent, a name of 20 letters takes 22 columns and fits; one of 21 gets its own
    // line.
    if (name.size() + 2 > kTextColumn) {
      out += name + "\n" + std::string(kTextColumn, ' ');
    } else {
      out += name + std::string(kTextColumn - name.size(), ' ');
    }
    AppendWrapped(out, entry.text, kTextColumn, kTextColumn);
  }
}

std::string UsageText(const ProgramHelp& help) {
  std::string out;
  for (size_t i = 0; i < help.usage.size(); ++i) {
    out += (i == 0 ? "Usage: " : "  or:  ") + help.program + " " + help.usage[i] + "\n";
  }
  return out;
}

}  // namespace

const char* ProductVersion() { return KF_VERSION; }

std::string HelpText(const ProgramHelp& help) {
  std::string out = UsageText(help);
  std::string paragraphs = help.description;
  for (size_t start = 0; start < paragraphs.size();) {
    size_t end = paragraphs.find("\n\n", start);
    if (end == std::string::npos) end = paragraphs.size();
    out += "\n";
    AppendWrapped(out, paragraphs.substr(start, end - start), 0, 0);
    // Skips the two line breaks. After the last paragraph this lands past the end and stops the
    // loop; an empty description prints nothing.
    start = end + 2;
  }
  if (!help.commands.empty()) AppendEntries(out, "Commands", help.commands);
  // A copy, so the caller's table stays without the two entries added here.
  std::vector<HelpEntry> options = help.options;
  options.push_back({"--help", "show this help and exit"});
  options.push_back({"--version", "show the program's version and exit"});
  AppendEntries(out, "Options", options);
  return out;
}

int PrintUsage(const ProgramHelp& help) {
  std::fprintf(stderr, "%sTry '%s --help' for more information.\n", UsageText(help).c_str(),
               help.program.c_str());
  return 2;
}

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // What follows "--" is an operand, so a file may be named --help.
    if (arg == "--") break;
    if (arg == "--help") {
      std::fputs(HelpText(help).c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s (Kelvofax) %s\n", help.program.c_str(), ProductVersion());
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace cli
