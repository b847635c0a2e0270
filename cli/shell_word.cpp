/*
 * Turns any text into one shell word, relying on single quotes, inside which a shell leaves every
 * other character as it is.
 */
#include "cli/shell_word.h"

namespace cli {

std::string ShellWord(const std::string& text) {
  // The empty text counts as not plain: without its quotes the word would vanish from the command
  // line.
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-+=./:,@%") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it's becomes 'it'\''s': close, an escaped
  // quote, open again.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace cli
