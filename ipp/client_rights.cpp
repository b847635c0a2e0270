#include "ipp/client_rights.h"

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "ipp/access_policy.h"
#include "ipp/administrators.h"
#include "ipp/basic_credentials.h"
#include "ipp/pam_login.h"
#include "ipp/private_job_values.h"
#include "ipp/request_attributes.h"
#include "ipp/request_subject.h"

namespace ipp {

namespace {

constexpr char kAnonymous[] = "anonymous";

struct Guard {
  Administrators administrators;
  std::string pam_service;
};

// PAPPL keeps the callback's data for the whole run.
std::unique_ptr<Guard> the_guard;

// Who the client is; false when it gave credentials that PAM refuses.
bool Identify(pappl_client_t* client, const Guard& guard, Requester* requester) {
  requester->user = kAnonymous;
  const char* authorization = httpGetField(papplClientGetHTTP(client), HTTP_FIELD_AUTHORIZATION);
  if (!authorization || !*authorization) return true;
  BasicCredentials credentials;
  if (!ParseBasicCredentials(authorization, &credentials) ||
      !PamAccepts(guard.pam_service, credentials.user, credentials.password))
    return false;
  requester->user = credentials.user;
  requester->proof = Proof::kAuthenticated;
  requester->administrator = guard.administrators.Include(credentials.user);
  return true;
}

// PAPPL takes the name a request gives for its user in places (my-jobs): the user it is.
void NameTheUser(ipp_t* request, const std::string& user) {
  RemoveAttributes(request, "requesting-user-name");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user.c_str());
}

// The IPP request, or a web page that changes something (which has none).
Verdict CheckRequest(pappl_client_t* client, const Requester& requester) {
  ipp_t* request = papplClientGetRequest(client);
  if (!request) return Decide(Right::kAdministrator, requester, "");
  NameTheUser(request, requester.user);
  const ipp_op_t operation = papplClientGetOperation(client);
  const std::vector<std::string> owners = OwnersOfSubject(client, request);
  for (const std::string& owner : owners) {
    const Verdict verdict = Decide(RightNeeded(operation), requester, owner);
    if (verdict != Verdict::kAllowed) return verdict;
  }
  if (!requester.administrator) {
    if (operation == IPP_OP_GET_JOBS) ListOwnJobsOnly(request);
    if (operation == IPP_OP_GET_SUBSCRIPTIONS) ListOwnSubscriptionsOnly(request);
    if (operation == IPP_OP_GET_JOB_ATTRIBUTES && !MaySeePrivateValues(requester, owners.front()))
      HidePrivateJobValues(request);
  }
  return Verdict::kAllowed;
}

http_status_t CheckClient(pappl_client_t* client, const char*, gid_t, void* data) {
  const Guard& guard = *static_cast<const Guard*>(data);
  Requester requester;
  if (!Identify(client, guard, &requester)) return HTTP_STATUS_UNAUTHORIZED;
  papplClientSetUsername(client, requester.user.c_str());
  switch (CheckRequest(client, requester)) {
    case Verdict::kAllowed:
      return HTTP_STATUS_CONTINUE;
    case Verdict::kNotAuthorized:
      return HTTP_STATUS_UNAUTHORIZED;
    case Verdict::kForbidden:
      break;
  }
  papplLogClient(client, PAPPL_LOGLEVEL_WARN, "%s may not do this: refused", requester.user.c_str());
  return HTTP_STATUS_FORBIDDEN;
}

}  // namespace

void GuardClients(pappl_system_t* system, const ClientRights& rights) {
  the_guard = std::make_unique<Guard>(Guard{Administrators(rights.admin_group), rights.pam_service});
  papplSystemSetAuthCallback(system, "Basic", CheckClient, the_guard.get());
}

bool IdentifyWebClient(pappl_client_t* client, Requester* requester) {
  if (httpAddrFamily(httpGetAddress(papplClientGetHTTP(client))) == AF_LOCAL) {
    requester->user = kAnonymous;
    requester->administrator = true;
    return true;
  }
  return the_guard && Identify(client, *the_guard, requester);
}

Verdict CheckJobReader(pappl_client_t* client, pappl_job_t* job) {
  Requester requester;
  if (!IdentifyWebClient(client, &requester)) return Verdict::kNotAuthorized;
  papplClientSetUsername(client, requester.user.c_str());
  return Decide(Right::kOwner, requester, JobOwner(job));
}

}  // namespace ipp
