#include "tests/support/system/printer_application.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"

namespace test_support {

namespace {

constexpr char kIpptool[] = "/usr/bin/ipptool";
// Must match the line kelvofax-printer prints once it has its address, up to the URI.
constexpr char kUriPrefix[] = "kelvofax-printer: Print to Fax at ";

// ipptool shows a backslash in a text as two.
std::string Unescaped(const std::string& text) {
  std::string plain;
  // The character after a backslash is taken as it is, so a pair gives one; a single backslash at
  // the very end stays.
  for (size_t i = 0; i < text.size(); ++i)
    plain += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
  return plain;
}

// An empty state, as from a failed query, does not count as ended, so waiting continues.
bool Ended(const std::string& state) {
  return state == "completed" || state == "aborted" || state == "canceled";
}

}  // namespace

std::string IpptoolValue(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of(' ');
    // The " (" after the name keeps "job-state" from matching the line of "job-state-message".
    if (at == std::string::npos || line.compare(at, name.size() + 2, name + " (") != 0) continue;
    const size_t value = line.find(" = ", at);
    // Only the first " = " separates, so a value holding another one stays whole.
    if (value != std::string::npos) return Unescaped(line.substr(value + 3));
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> PrinterApplicationEnvironment() {
  return {{"LSAN_OPTIONS", "suppressions=" KF_SOURCE_DIR "/ipp/pappl_leaks.supp"}};
}

AdminSocket::AdminSocket() : folder_(MakeTempDir("kf-socket")) {
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
}

AdminSocket::~AdminSocket() { std::filesystem::remove_all(folder_); }

std::string AdminSocket::PrinterUri() const {
  std::string host;
  for (char c : Path()) host += c == '/' ? std::string("%2F") : std::string(1, c);
  return "ipp://" + host + "/ipp/print";
}

PrinterApplication::PrinterApplication(const std::filesystem::path& machine, const std::string& program,
                                       const std::vector<std::pair<std::string, std::string>>& env,
                                       const std::vector<std::string>& options) {
  // Port 0: the printer application takes a free one and names it.
  std::vector<std::string> argv = {program.empty() ? ProgramPath("kelvofax-printer") : program, "--machine",
                                   machine.string(), "--port", "0"};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<std::pair<std::string, std::string>> environment = PrinterApplicationEnvironment();
  environment.insert(environment.end(), env.begin(), env.end());
  program_ = std::make_unique<BackgroundProgram>(argv, environment);
  const std::string line = program_->ReadLine();
  EXPECT_EQ(line.rfind(kUriPrefix, 0), 0u) << line;
  if (line.rfind(kUriPrefix, 0) != 0) return;
  uri_ = line.substr(sizeof kUriPrefix - 1);
  const size_t colon = uri_.rfind(':');
  port_ = uri_.substr(colon + 1, uri_.find('/', colon) - colon - 1);
}

PrinterApplication::~PrinterApplication() {
  if (program_) Stop(SIGTERM, 10);
}

int PrinterApplication::Stop(int signal, double seconds) {
  program_->Signal(signal);
  const int status = program_->Wait(seconds);
  program_.reset();
  return status;
}

std::string PrinterApplication::WebUri() const { return "http://localhost:" + port_ + "/"; }

ProgramResult PrinterApplication::Ipptool(const std::vector<std::string>& args, const std::string& test,
                                          const std::string& uri) const {
  std::vector<std::string> argv = {kIpptool, "-tv"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(uri.empty() ? uri_ : uri);
  argv.push_back(test);
  return RunProgram(argv);
}

int PrinterApplication::Print(const std::filesystem::path& file, const std::vector<std::string>& defines,
                              const std::string& test) const {
  std::vector<std::string> args = {"-f", file.string()};
  for (const std::string& define : defines) {
    args.push_back("-d");
    args.push_back(define);
  }
  const std::string ours =
      std::string(KF_SOURCE_DIR "/tests/ipptool/") + (test.empty() ? "print-job-options.test" : test);
  // Either a define or a test name selects our folder: {"print-quality=3"} alone gives
  // print-job-options.test there.
  const ProgramResult result = Ipptool(args, defines.empty() && test.empty() ? "print-job.test" : ours);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");  // ipptool says so when it cannot read a test file
  const std::string id = IpptoolValue(result.out, "job-id");
  return id.empty() ? 0 : std::stoi(id);
}

JobState PrinterApplication::Job(int job) const {
  // Bypasses Ipptool() because the target is the job's own URI, such as .../ipp/print/7, not the
  // printer's.
  const std::vector<std::string> argv = {kIpptool, "-tv", uri_ + "/" + std::to_string(job),
                                         "get-job-attributes.test"};
  const ProgramResult result = RunProgram(argv);
  return {IpptoolValue(result.out, "job-state"), IpptoolValue(result.out, "job-state-message")};
}

JobState PrinterApplication::WaitForJob(int job, std::chrono::seconds limit) const {
  JobState state;
  // Each poll stores its answer in `state`, so after a timeout the last one seen is returned.
  WaitUntil([&] { return Ended((state = Job(job)).state); }, limit, std::chrono::milliseconds(50));
  return state;
}

std::string PrinterApplication::PrinterAttribute(const std::string& name) const {
  return IpptoolValue(Ipptool({}, "get-printer-attributes.test").out, name);
}

}  // namespace test_support
