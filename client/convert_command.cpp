#include "client/convert_command.h"

#include <cstdio>
#include <map>

#include "client/command_line_path.h"
#include "client/command_modules.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/win_path.h"

int RunConvertCommand(const ConvertArguments& arguments, cli::Verbosity verbosity) {
  converter::ConvertRequest request;
  std::map<std::string, std::string> given;  // the path handed on, and the argument it came from
  for (const std::string& file : arguments.files) {
    std::string path = CommandLinePath(file);
    given[path] = file;
    request.inputs.push_back(path);
  }
  request.ovxFile = request.inputs.back();
  request.inputs.pop_back();
  request.resolution = arguments.standard ? converter::Resolution::kStandard : converter::Resolution::kFine;
  request.paper = arguments.paper;
  cli::ProgressLine progress(verbosity);
  request.onPage = [&](int page, const std::string& input) {
    progress.Show("page " + std::to_string(page) + " written, from " + given[input]);
  };
  std::vector<converter::InputFailure> failures;
  int32_t code = ConvertModule(request, &failures);
  progress.Clear();
  for (const converter::InputFailure& failure : failures) {
    auto named = given.find(failure.input);
    std::string name = named != given.end() ? named->second : failure.input;
    std::fprintf(stderr, "kelvofax: %s%s%s\n", name.c_str(), name.empty() ? "" : ": ",
                 win::AnsiToUtf8(failure.reason).c_str());
  }
  if (code < 0) return 1;
  std::printf("%s\n", win::ResolveWinPath(request.ovxFile).host.c_str());
  return 0;
}
