#include "client/fax_server_settings.h"

#include <pwd.h>
#include <unistd.h>

#include "client/unit1.h"
#include "faxserver/error.h"
#include "platform/vcl/ini_file.h"

namespace {

std::string LoginName() {
  if (const passwd* entry = getpwuid(geteuid())) return entry->pw_name;
  return "kelvofax";
}

}  // namespace

FaxServerSettings ReadFaxServerSettings(const FaxServerOptions& options) {
  const TIniFile file(ClientSettingsFile());
  FaxServerSettings settings;
  const int port = file.ReadInteger(kFaxServerSection, "Port", faxserver::kDefaultPort);
  if (port < 1 || port > 65535)
    throw faxserver::Error("the fax server's Port " + std::to_string(port) + " in " + file.FileName() +
                           " is not 1 to 65535");
  const std::string server =
      options.server.empty() ? file.ReadString(kFaxServerSection, "Server", "localhost") : options.server;
  settings.server = faxserver::ParseServerAddress(server, static_cast<uint16_t>(port));
  settings.user = options.user.empty() ? file.ReadString(kFaxServerSection, "User", "") : options.user;
  if (settings.user.empty()) settings.user = LoginName();
  settings.password_file = options.password_file.empty()
                               ? file.ReadString(kFaxServerSection, "PasswordFile", "")
                               : options.password_file;
  settings.timeout = options.timeout;
  return settings;
}
