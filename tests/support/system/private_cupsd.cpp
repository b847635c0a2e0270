#include "tests/support/system/private_cupsd.h"

#include <signal.h>

#include <chrono>
#include <fstream>

#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"

namespace test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

PrivateCupsd::PrivateCupsd(const fs::path& dir, int tcp_port) : dir_(dir), tcp_port_(tcp_port) {
  for (const char* folder : {"root", "spool", "cache", "state", "tmp", "log"})
    fs::create_directories(dir_ / folder);
  // As root cupsd runs its filters as the user lp, who must reach the spool.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  std::ofstream conf(dir_ / "cupsd.conf");
  if (tcp_port_ != 0) conf << "Listen 127.0.0.1:" << tcp_port_ << "\n";
  conf << "Listen " << Socket() << "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
  conf.close();
  std::ofstream(dir_ / "cups-files.conf")
      << "ServerRoot " << (dir_ / "root").string() << "\nRequestRoot " << (dir_ / "spool").string()
      << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir " << (dir_ / "state").string()
      << "\nTempDir " << (dir_ / "tmp").string() << "\nErrorLog " << (dir_ / "log" / "error_log").string()
      << "\nAccessLog " << (dir_ / "log" / "access_log").string() << "\nPageLog "
      << (dir_ / "log" / "page_log").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
  cupsd_ = std::make_unique<BackgroundProgram>(std::vector<std::string>{"/usr/sbin/cupsd", "-f", "-c",
                                                                        (dir_ / "cupsd.conf").string(), "-s",
                                                                        (dir_ / "cups-files.conf").string()});
}

PrivateCupsd::~PrivateCupsd() {
  cupsd_->Signal(SIGTERM);
  cupsd_->Wait(10);
}

bool PrivateCupsd::Started() const {
  return WaitUntil([&] { return fs::exists(Socket()); }, 10s);
}

std::string PrivateCupsd::Log() const { return ReadFileBytes(dir_ / "log" / "error_log"); }

ProgramResult PrivateCupsd::Run(const std::vector<std::string>& argv) const {
  return RunProgram(argv, {{"CUPS_SERVER", Socket()}});
}

ProgramResult PrivateCupsd::RunOverTcp(const std::vector<std::string>& argv) const {
  return RunProgram(argv, {{"CUPS_SERVER", "127.0.0.1:" + std::to_string(tcp_port_)}});
}

}  // namespace test_support
