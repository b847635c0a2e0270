#include "ipp/fax_recipient.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/win/files/machine.h"

extern char** environ;

namespace ipp {

namespace {

// A number has at most this many characters, as fax servers take them.
constexpr int kNumberLength = 64;

std::string ProgramBeside(const std::string& name) {
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name).string();
}

// What a file descriptor holds until its writer closes it.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

void AdvertiseFaxNumber(pappl_pr_driver_data_t* data, ipp_t** driver_attrs) {
  data->vendor[data->num_vendor++] = kFaxNumberAttribute;
  if (!*driver_attrs) *driver_attrs = ippNew();
  ippAddInteger(*driver_attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "fax-number-supported", kNumberLength);
  ippAddString(*driver_attrs, IPP_TAG_PRINTER, IPP_TAG_TEXT, "fax-number-default", nullptr, "");
}

std::string FaxNumberOf(pappl_job_t* job) {
  ipp_attribute_t* attribute = papplJobGetAttribute(job, kFaxNumberAttribute);
  if (!attribute) return "";
  // CUPS passes `-o fax-number=5551234` on as an integer, a text with other characters in it.
  if (ippGetValueTag(attribute) == IPP_TAG_INTEGER) return std::to_string(ippGetInteger(attribute, 0));
  const char* text = ippGetString(attribute, 0, nullptr);
  return text ? text : "";
}

std::string SendThroughFaxServer(const std::string& ovx, const std::string& number, std::string* reason) {
  const std::string program = ProgramBeside("kelvofax");
  std::vector<std::string> args = {program, "--machine", win::CurrentMachine().Dir().string(), "send", ovx,
                                   "--to",  number};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    *reason = "cannot start kelvofax send";
    return "";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  // Its messages are a line or two: reading one pipe to its end never blocks the other.
  std::string printed = ReadAll(out[0]);
  std::string complaint = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (spawned != 0) {
    *reason = "cannot start " + program;
    return "";
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return FirstLine(printed);
  complaint = FirstLine(complaint);
  if (complaint.rfind("kelvofax: ", 0) == 0) complaint.erase(0, 10);
  *reason = complaint.empty() ? "kelvofax send failed" : complaint;
  return "";
}

}  // namespace ipp
