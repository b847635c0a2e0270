#include "client/fax_server_commands.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "client/command_modules.h"
#include "client/password_prompt.h"
#include "client/received_fax.h"
#include "client/unit1.h"
#include "faxserver/error.h"
#include "faxserver/password_file.h"
#include "faxserver/session.h"
#include "pack/orv_error_text.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/ini_file.h"
#include "platform/win/files/code_page.h"
#include "platform/win/files/win_path.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPollEvery{1};

// A session logged in as the settings say, the password from its file or the terminal.
std::unique_ptr<faxserver::Session> OpenSession(const FaxServerSettings& settings) {
  auto session = std::make_unique<faxserver::Session>(settings.server, settings.timeout);
  session->Login(settings.user, [&settings] {
    if (!settings.password_file.empty()) return faxserver::ReadPasswordFile(settings.password_file);
    return PromptPassword(settings.user, settings.server.ToString());
  });
  return session;
}

int Failed(const std::string& reason) {
  std::fprintf(stderr, "kelvofax: %s\n", reason.c_str());
  return 1;
}

// A file of the host's temporary folder for the life of the command.
class TempFile {
 public:
  explicit TempFile(const std::string& suffix) {
    std::string pattern = (fs::temp_directory_path() / ("kelvofax-XXXXXX" + suffix)).string();
    int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
      throw faxserver::Error("cannot make a temporary file in " + fs::temp_directory_path().string());
    close(fd);
    path_ = pattern;
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw faxserver::Error("cannot read " + file.string());
  return bytes.str();
}

// The job's description of the fax's pages: fine when any page is, the widest width, the
// longest page.
faxserver::JobRequest DescribePages(const std::string& ovx) {
  faxserver::JobRequest request;
  uint32_t pages = 0;
  ReadPageCount(ovx.c_str(), &pages);
  uint32_t width = 0;
  double longest_inches = 0;
  request.fine = false;
  for (uint32_t page = 1; page <= pages; ++page) {
    PageRows rows;
    UnpackPageToRows(ovx.c_str(), static_cast<int32_t>(page), &rows);
    width = std::max(width, rows.width);
    request.fine = request.fine || rows.fine;
    longest_inches = std::max(longest_inches, rows.height / (rows.fine ? 196.0 : 98.0));
  }
  request.page_width_mm = width > 1728 ? 255 : 209;
  request.page_length_mm = std::max(1, static_cast<int>(longest_inches * 25.4 + 0.999));
  return request;
}

std::string PagesText(const faxserver::JobStatus& job) {
  return std::to_string(job.pages_sent) + "/" + std::to_string(job.pages_total);
}

// What a job does now, in a few words: "dialling", "sending page 2 of 3", "waiting: reason".
std::string Progress(const faxserver::JobStatus& job) {
  if (job.state == faxserver::JobState::Sending) {
    if (job.pages_total == 0 || (job.pages_sent == 0 && job.reason.find("ial") != std::string::npos))
      return "dialling";
    return "sending page " + std::to_string(std::min(job.pages_sent + 1, job.pages_total)) + " of " +
           std::to_string(job.pages_total);
  }
  return job.reason.empty() ? faxserver::StateName(job.state)
                            : std::string(faxserver::StateName(job.state)) + ": " + job.reason;
}

int FollowJob(faxserver::Session& session, int id, cli::Verbosity verbosity) {
  cli::ProgressLine progress(verbosity);
  const std::string name = "job " + std::to_string(id);
  for (;;) {
    faxserver::JobStatus job = session.Job(id);
    if (job.state == faxserver::JobState::Done) return 0;
    if (job.state == faxserver::JobState::Failed) {
      progress.Clear();
      return Failed(name + " failed: " + (job.reason.empty() ? "the server gave no reason" : job.reason));
    }
    progress.Show(name + ": " + Progress(job));
    std::this_thread::sleep_for(kPollEvery);
  }
}

}  // namespace

int RunSend(const std::string& ovx, const std::string& shown, const std::string& number,
            const FaxServerOptions& options, WaitForJob wait, cli::Verbosity verbosity) {
  try {
    FaxServerSettings settings = ReadFaxServerSettings(options);
    TempFile tiff(".tif");
    if (std::string error = ExportFaxModule(ovx, tiff.Path(), FaxCoding::Group3); !error.empty())
      return Failed(shown + ": " + error);
    faxserver::JobRequest request = DescribePages(ovx);
    request.number = number;
    request.sender = settings.user;
    std::unique_ptr<faxserver::Session> session = OpenSession(settings);
    const int id = session->Send(ReadWhole(tiff.Path()), request);
    std::printf("%d\n", id);
    std::fflush(stdout);
    return wait == WaitForJob::Yes ? FollowJob(*session, id, verbosity) : 0;
  } catch (const faxserver::Error& error) {
    return Failed(error.what());
  }
}

int RunJobs(const FaxServerOptions& options) {
  try {
    std::unique_ptr<faxserver::Session> session = OpenSession(ReadFaxServerSettings(options));
    for (const faxserver::JobStatus& job : session->Jobs()) {
      std::printf("%-6d %-8s %-20s %5s  %s\n", job.id, faxserver::StateName(job.state), job.number.c_str(),
                  PagesText(job).c_str(), job.reason.c_str());
    }
    return 0;
  } catch (const faxserver::Error& error) {
    return Failed(error.what());
  }
}

int RunCancel(const std::string& job, const FaxServerOptions& options) {
  int id = 0;
  auto [end, error] = std::from_chars(job.data(), job.data() + job.size(), id);
  if (error != std::errc() || end != job.data() + job.size() || id <= 0)
    return Failed(job + " is not a job number");
  try {
    std::unique_ptr<faxserver::Session> session = OpenSession(ReadFaxServerSettings(options));
    faxserver::Session::Cancelled cancelled = session->Cancel(id);
    std::printf("job %d %s\n", id,
                cancelled == faxserver::Session::Cancelled::Stopped ? "cancelled" : "removed");
    return 0;
  } catch (const faxserver::Error& error) {
    return Failed(error.what());
  }
}

int RunReceive(const FaxServerOptions& options) {
  try {
    std::unique_ptr<faxserver::Session> session = OpenSession(ReadFaxServerSettings(options));
    TIniFile settings(ClientSettingsFile());
    std::string last = settings.ReadString(kFaxServerSection, "LastReceived", "");
    std::vector<faxserver::ReceivedFax> faxes = session->Received();
    // The server numbers its received faxes in the order they came, in names of one length.
    auto earlier = [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::sort(faxes.begin(), faxes.end(),
              [&](const faxserver::ReceivedFax& a, const faxserver::ReceivedFax& b) {
                return earlier(a.file, b.file);
              });
    for (const faxserver::ReceivedFax& fax : faxes) {
      if (fax.receiving || !earlier(last, fax.file)) continue;
      TempFile tiff(".tif");
      const std::string bytes = session->Fetch(fax.file);
      {
        std::ofstream out(tiff.Path(), std::ios::binary);
        out << bytes;
        if (!out.flush()) throw faxserver::Error("cannot write " + tiff.Path().string());
      }
      std::string written;
      if (std::string error = ConvertReceivedFax(tiff.Path(), ReceivedResolution(bytes), fax.file, &written);
          !error.empty())
        return Failed(fax.file + ": " + error);
      std::printf("%s\n", win::ResolveWinPath(written).host.c_str());
      std::fflush(stdout);
      last = fax.file;
      settings.WriteString(kFaxServerSection, "LastReceived", last);
    }
    return 0;
  } catch (const faxserver::Error& error) {
    return Failed(error.what());
  } catch (const Exception& error) {
    return Failed(win::AnsiToUtf8(error.Message));
  }
}
