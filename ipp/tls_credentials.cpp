#include "ipp/tls_credentials.h"

#include <cups/cups.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string KeyFile(const TlsSettings& tls, const std::string& host_name) {
  return (fs::path(tls.folder) / (host_name + ".key")).string();
}

// The pair given, under the names CUPS looks for.
bool PlaceGivenPair(const TlsSettings& tls, const std::string& host_name, std::string* error) {
  const std::pair<const std::string&, std::string> copies[] = {
      {tls.certificate, CertificateFile(tls, host_name)}, {tls.key, KeyFile(tls, host_name)}};
  for (const auto& [from, to] : copies) {
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
      *error = "cannot use " + from + ": " + ec.message();
      return false;
    }
  }
  fs::permissions(KeyFile(tls, host_name), fs::perms::owner_read | fs::perms::owner_write);
  return true;
}

}  // namespace

std::string CertificateFile(const TlsSettings& tls, const std::string& host_name) {
  return (fs::path(tls.folder) / (host_name + ".crt")).string();
}

bool UseTlsCredentials(const TlsSettings& tls, const std::string& host_name, std::string* error) {
  std::error_code ec;
  fs::create_directories(tls.folder, ec);
  // The key CUPS makes is readable by all: its folder is not.
  if (ec || chmod(tls.folder.c_str(), S_IRWXU) != 0) {
    *error = "cannot make the folder of the TLS certificate " + tls.folder;
    return false;
  }
  if (!tls.certificate.empty() && !PlaceGivenPair(tls, host_name, error)) return false;
  if (!cupsSetServerCredentials(tls.folder.c_str(), host_name.c_str(), tls.certificate.empty())) {
    *error = "cannot use the TLS certificate in " + tls.folder;
    return false;
  }
  return true;
}
