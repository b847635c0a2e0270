// The rights of the printer application's clients, checked in PAPPL's authentication callback,
// which PAPPL asks about every IPP request and every web page that changes something from a TCP
// client. A TCP client is the user whose Basic credentials PAM accepts, else "anonymous"; the
// jobs it creates are that user's. PAPPL asks nothing about clients of its domain socket: they
// are trusted, so the socket must be open to the administrators alone.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "ipp/access_policy.h"

namespace ipp {

struct ClientRights {
  std::string admin_group;           // its members are administrators; empty for none
  std::string pam_service = "cups";  // checks the credentials of TCP clients
};

// Checks every TCP client of the system against the rights (for as long as the process runs).
void GuardClients(pappl_system_t* system, const ClientRights& rights);
// Who the client of a web page is (every client of the domain socket an administrator); false
// when it sent credentials that PAM refuses.
bool IdentifyWebClient(pappl_client_t* client, Requester* requester);
// Whether the client may see the job's own page and fax: its owner or an administrator (every
// client of the domain socket is one); kNotAuthorized when it may log in and ask again. The
// client's user name is then papplClientGetUsername's.
Verdict CheckJobReader(pappl_client_t* client, pappl_job_t* job);

}  // namespace ipp
