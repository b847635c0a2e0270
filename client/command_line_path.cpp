#include "client/command_line_path.h"

#include <filesystem>
#include <system_error>

#include "platform/win/files/code_page.h"

std::string CommandLinePath(const std::string& arg) {
  bool windows = (arg.size() >= 2 && arg[1] == ':') || (!arg.empty() && arg[0] == '\\');
  if (windows || arg.empty()) return win::Utf8ToAnsi(arg);
  std::error_code ec;
  return win::Utf8ToAnsi(std::filesystem::absolute(arg, ec).string());
}
