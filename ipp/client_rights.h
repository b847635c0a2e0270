// The rights of the printer application's clients, checked in PAPPL's authentication callback,
// which PAPPL asks about every IPP request and every web page that changes something from a TCP
// client. A TCP client is the user whose Basic credentials PAM accepts, else "anonymous"; the
// jobs it creates are that user's. PAPPL asks nothing about clients of its domain socket: they
// are trusted, so the socket must be open to the administrators alone.
#pragma once

#include <pappl/pappl.h>

#include <string>

struct ClientRights {
  std::string admin_group;           // its members are administrators; empty for none
  std::string pam_service = "cups";  // checks the credentials of TCP clients
};

// Checks every TCP client of the system against the rights (for as long as the process runs).
void GuardClients(pappl_system_t* system, const ClientRights& rights);
