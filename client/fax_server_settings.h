// Where the client finds its fax server: the section [FaxServer] of its settings file (beside
// [config], which keeps the fax folder), each value given on the command line taking its place.
//   [FaxServer]
//   Server=faxhost          host, or host:port
//   Port=4559
//   User=anna               else the login name
//   PasswordFile=/home/anna/.config/kelvofax/fax-password   readable by its owner alone
//   LastReceived=fax000000012.tif   the last received fax fetched (written by `receive`)
#pragma once

#include <chrono>
#include <string>

#include "faxserver/server_address.h"

inline constexpr const char* kFaxServerSection = "FaxServer";

// What the command line says; empty where it says nothing.
struct FaxServerOptions {
  std::string server;
  std::string user;
  std::string password_file;
  std::chrono::milliseconds timeout{30000};
};

struct FaxServerSettings {
  faxserver::ServerAddress server;
  std::string user;
  std::string password_file;  // empty: a prompt on the terminal, when the server asks
  std::chrono::milliseconds timeout{30000};
};

// The settings file's values under the command line's. Throws faxserver::Error for a server or
// port that is not one.
FaxServerSettings ReadFaxServerSettings(const FaxServerOptions& options);
